#pragma once

#include <QObject>
#include <QString>
#include <optional>

#include "core/common/result.h"

// One request to the gateway on its way. finished() comes exactly once,
// always from the event loop after the call that made the request has
// returned, so a caller can connect first. The caller owns the object
// (through its parent); deleting it abandons the request.
class SmsRequest : public QObject {
    Q_OBJECT

public:
    explicit SmsRequest(QObject* parent = nullptr);

    bool isFinished() const { return m_result.has_value(); }
    // The reply body as text, or an error saying why none came. Only
    // meaningful once finished.
    Result<QString> result() const;

    // Called once by the gateway; later calls are ignored.
    void finish(Result<QString> result);
    // finish() from the event loop, for outcomes known at once (a bad
    // address).
    void finishLater(Result<QString> result);

signals:
    void finished();

private:
    std::optional<Result<QString>> m_result;
};
