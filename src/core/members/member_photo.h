#pragma once

#include <QByteArray>
#include <QString>

#include "core/common/result.h"

class QImage;

// A member's portrait as it is stored: JPEG bytes, whatever the picture came
// from (a JPEG or BMP file, the clipboard after a screenshot).
namespace MemberPhoto {

QString notAnImage();  // the message for a file that holds no picture

// The picture of the file as JPEG bytes; refused with notAnImage() when the
// file cannot be read or holds no picture Qt can decode.
Result<QByteArray> loadFile(const QString& filePath);
// The picture as JPEG bytes; refused for a null picture.
Result<QByteArray> fromImage(const QImage& image);

}  // namespace MemberPhoto
