#pragma once

#include <memory>

class CardReader;
class Installation;
class Sysconfig;

// The reader chosen by [CardReader] Backend; null when none can be made.
std::shared_ptr<CardReader> createCardReader(const Sysconfig& config, const Installation& installation);
