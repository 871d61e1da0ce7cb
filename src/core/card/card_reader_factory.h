#pragma once

#include <QString>
#include <memory>

class CardReader;
class Installation;
class Sysconfig;

// The reader chosen by [CardReader] Backend: "pcsc" (the default when the
// key is missing) for a PC/SC reader, "simulated" for the simulated reader
// of the installation folder. Null, with the reason in whyNot, for an
// unknown backend or a KeyA that is not 12 hex digits.
std::shared_ptr<CardReader> createCardReader(const Sysconfig& config,
                                             const Installation& installation,
                                             QString* whyNot = nullptr);
