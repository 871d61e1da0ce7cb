#pragma once

#include <QString>

// A contactless card reader as the card functions use it. Implementations:
// PC/SC readers and the simulated reader of the installation folder.
class CardReader {
public:
    virtual ~CardReader() = default;
    // Opens the reader (closing one already open); false when it cannot.
    virtual bool open() = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
};
