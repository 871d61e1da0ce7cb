#pragma once

class QKeyEvent;

// A key the old screens saw as typed: a printable character or backspace.
// Enter, Esc and shortcuts with Ctrl are not typing; they belong to buttons.
bool isTypedKey(const QKeyEvent* key);
