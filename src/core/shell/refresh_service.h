#pragma once

#include <QString>

#include "core/shell/operator_session.h"

class AppContext;

// Refresh (start-up and F5): re-reads the front desk settings into the
// context and, when a reader is configured, makes it afresh from the
// configuration and opens it; the one before is always closed first, so a
// changed backend, reader or key counts. Exit closes the reader.
class RefreshService {
public:
    struct Refreshed {
        RefreshFlags flags;
        QString readerStatus;  // the last status-bar panel; empty without a reader
        QString message;       // shown after a refresh by key; empty otherwise
    };

    explicit RefreshService(AppContext& context);

    // Never fails: a reader that cannot be opened is only a status text.
    Refreshed refresh(bool fromKey);
    // Closes and forgets the reader in use, if any.
    void closeReader();

private:
    AppContext& m_context;
};
