#pragma once

#include <QString>

#include "core/common/result.h"

class Sysconfig;

// The points rule, the redemption switches and rates as the settings screen
// shows and stores them. The six values are kept as typed text: each reader
// applies its own default to an empty one.
struct PointsSettings {
    bool start = false;       // Start
    bool cashOn = false;      // Start1
    bool giftOn = false;      // Start2
    bool usesOn = false;      // Start3
    bool recordMode = false;  // true: points on deposits and count recharges
    QString recordYuan;
    QString recordPoint;
    QString cashedYuan;   // points per cash step
    QString cashedPoint;  // yuan per cash step
    QString timeYuan;     // points per count step
    QString timePoint;    // uses per count step
    bool autoClose = true;
};

// Reads and writes [Points] of Sysconfig.ini for the settings screen.
class PointsSettingsService {
public:
    enum class Field { RecordYuan, RecordPoint, CashedYuan, CashedPoint, TimeYuan, TimePoint };

    static constexpr int ValueLength = 9;

    static QString savedMessage() { return QStringLiteral("保存成功!"); }

    // Missing values read as the screen's defaults (100 yuan / 1 point and
    // so on); the earning rule as the till and the deposits read it.
    static PointsSettings load(const Sysconfig& config);

    // Every value must be empty or up to nine digits, and the three divisors
    // (RecordYuan, CashedYuan, TimeYuan) must not be 0: a step of 0 points
    // or yuan cannot be divided by. Nothing is written on a refusal; the
    // file is written once, and only then does it succeed.
    static Result<> save(Sysconfig& config, const PointsSettings& settings);

    // Only the auto-close box, when the screen closes.
    static Result<> saveAutoClose(Sysconfig& config, bool autoClose);
};
