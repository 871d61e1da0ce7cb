#pragma once

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QtGlobal>

// The random plumbing of the sample generators. Inline: they run once per
// generated row.

// splitmix64: the same numbers on every platform and Qt version. Each
// generator seeds it its own way (its rows must not change).
class SampleDice {
public:
    static constexpr quint64 Golden = 0x9E3779B97F4A7C15ULL;

    static quint64 mix(quint64 z)
    {
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }

    explicit SampleDice(quint64 state) : m_state(state) {}
    quint64 next()
    {
        m_state += Golden;
        return mix(m_state);
    }
    qint64 below(qint64 n) { return n <= 1 ? 0 : qint64(next() % quint64(n)); }
    bool oneIn(int n) { return below(n) == 0; }

private:
    quint64 m_state;
};

// `events` moments in time order over the shop hours (9:00 to 21:00) of
// `days` days from `first`, each somewhere in its own slot.
class SampleTimeline {
public:
    static constexpr int ShopOpens = 9 * 3600;
    static constexpr qint64 OpenSeconds = 12 * 3600;

    SampleTimeline(QDate first, int days, qint64 events, SampleDice dice)
        : m_first(first),
          m_span(qint64(days) * OpenSeconds),
          m_events(qMax<qint64>(1, events)),
          m_dice(dice)
    {
    }
    QDateTime at(qint64 event)
    {
        const qint64 slot = m_span / m_events;
        const qint64 offset = event * m_span / m_events + m_dice.below(slot);
        return QDateTime(
            m_first.addDays(offset / OpenSeconds),
            QTime::fromMSecsSinceStartOfDay(int(ShopOpens + offset % OpenSeconds) * 1000));
    }

private:
    QDate m_first;
    qint64 m_span;
    qint64 m_events;
    SampleDice m_dice;
};
