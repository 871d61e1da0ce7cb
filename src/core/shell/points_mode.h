#pragma once

class Sysconfig;

// Where points are earned, read in one place with one default so the till,
// the deposits, the count recharges and the shift totals always agree:
// [Points] Start (default off) and RecordMode (default off: points at
// purchase; on: points on deposits and count recharges).
struct PointsMode {
    bool start = false;
    bool recordMode = false;

    static PointsMode read(const Sysconfig& config);

    // Points are given at the till.
    bool atPurchase() const { return start && !recordMode; }
    // Points are given on deposits and count recharges.
    bool onDeposit() const { return start && recordMode; }
};
