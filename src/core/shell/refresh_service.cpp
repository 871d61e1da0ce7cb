/*
 * Refreshes the front desk state: the configured flags are copied into the context, any open card
 * reader is dropped, and, when IC cards are configured, a new reader is built from the
 * configuration and opened. A failed open only changes the status text and is logged, so refresh
 * always returns a result.
 */
#include "core/shell/refresh_service.h"

#include <QDebug>

#include "core/card/card_reader.h"
#include "core/card/card_reader_factory.h"
#include "core/shell/app_context.h"
#include "core/shell/shell_lifecycle.h"

RefreshService::RefreshService(AppContext& context) : m_context(context) {}

RefreshService::Refreshed RefreshService::refresh(bool fromKey)
{
    Refreshed result;
    result.flags = ShellLifecycle::readRefreshFlags(m_context.sysconfig());
    m_context.flags = result.flags;
    // Closed before the flags are checked, so switching the reader off in the configuration also
    // leaves none open.
    closeReader();
    if (result.flags.IsICCard) {
        // An unusable configuration is logged by the factory.
        m_context.setCardReader(createCardReader(m_context.sysconfig(), m_context.installation()));
        CardReader* reader = m_context.cardReader();
        const bool opened = reader != nullptr && reader->open();
        if (reader != nullptr && !opened) {
            qWarning().noquote() << "card reader:" << reader->errorString();
        }
        result.readerStatus =
            opened ? QStringLiteral("IC读写器连接成功") : QStringLiteral("IC读写器连接失败");
    }
    if (fromKey) {
        result.message = QStringLiteral("系统数据刷新成功!");
    }
    return result;
}

void RefreshService::closeReader()
{
    if (m_context.cardReader() != nullptr) {
        m_context.cardReader()->close();
        m_context.setCardReader(nullptr);
    }
}
