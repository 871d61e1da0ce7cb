#pragma once

#include <QString>
#include <optional>

class Sysconfig;

// One redemption rate: `points` points buy `value` (yuan or uses). The keys
// are kept as text too, for the note line the screens show.
struct PointsStep {
    qint64 points = 0;
    qint64 value = 0;
    QString pointsText;
    QString valueText;

    // A step of 0 points (missing key, empty or not a whole number) cannot be
    // divided by, and 0 value would spend points for nothing.
    bool usable() const { return points > 0 && value > 0; }
    bool isMultiple(qint64 spent) const { return usable() && spent % points == 0; }
    // (spent div points) × value; nullopt when the step is not usable, spent
    // is negative or the product leaves qint64.
    std::optional<qint64> valueFor(qint64 spent) const;
    // The live preview: 0 where valueFor() has no answer.
    qint64 preview(qint64 spent) const { return valueFor(spent).value_or(0); }
};

// The redemption rates and switches of [Points], read in one place. The key
// names do not follow their meaning: CashedYuan and TimeYuan hold points,
// CashedPoint holds yuan and TimePoint holds uses. A missing or malformed
// step reads 0; the switches default to off.
struct PointsRates {
    PointsStep cash;      // CashedYuan points -> CashedPoint yuan
    PointsStep uses;      // TimeYuan points -> TimePoint uses
    bool cashOn = false;  // Start1
    bool giftOn = false;  // Start2
    bool usesOn = false;  // Start3

    static PointsRates read(const Sysconfig& config);
    // A step value as the settings hold it: digits only, at most 9 of them
    // (an int as the settings fields take it); nullopt for anything else.
    static std::optional<qint64> parseStep(const QString& text);

    static QString cashStepUnusableMessage();
    static QString usesStepUnusableMessage();
};
