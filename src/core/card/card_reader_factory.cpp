#include "core/card/card_reader_factory.h"

#include "core/card/card_reader.h"

std::shared_ptr<CardReader> createCardReader(const Sysconfig&, const Installation&)
{
    return nullptr;
}
