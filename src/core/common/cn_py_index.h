#pragma once

#include <QString>

// The pinyin short code of a name: the initial of every first-level GB2312
// character, Latin letters, digits and other single-byte characters as they
// are, nothing for punctuation, symbols and second-level characters.
// 可口可乐 gives KKKL, Coca可乐 gives CocaKL. A character GBK has no bytes
// for, or one outside GB2312 (镕), is kept as it stands.
QString CnPYIndex(const QString& text);
