#include "core/members/member_photo.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>

namespace MemberPhoto {

QString notAnImage()
{
    return QStringLiteral("对不起, 所选文件不是有效的图像文件!");
}

Result<QByteArray> loadFile(const QString& filePath)
{
    // The content decides, not the name: a text file called x.jpg is refused.
    QImageReader reader(filePath);
    reader.setDecideFormatFromContent(true);
    const QImage image = reader.read();
    if (image.isNull()) {
        return Refusal::refused(notAnImage());
    }
    return fromImage(image);
}

Result<QByteArray> fromImage(const QImage& image)
{
    if (image.isNull()) {
        return Refusal::refused(notAnImage());
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // JPEG has no alpha channel: a screenshot with one is flattened first.
    const QImage flat =
        image.hasAlphaChannel() ? image.convertToFormat(QImage::Format_RGB32) : image;
    if (!flat.save(&buffer, "JPEG")) {
        return Refusal::error(QStringLiteral("会员图像保存失败!"));
    }
    return bytes;
}

}  // namespace MemberPhoto
