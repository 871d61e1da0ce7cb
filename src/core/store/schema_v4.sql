-- An open attendance row keeps the moment its shift ends ("yyyyMMddhhmmss"):
-- a night shift ends on the next day, and a row left open over days must be
-- judged by its own end, not by today's time of day.
ALTER TABLE AttendanceDetailsTemp ADD COLUMN EndMoment TEXT;

-- A clock-out completes the day row by SNOCODE and SCode.
CREATE INDEX IF NOT EXISTS AttendanceDetails_SNOCODE ON AttendanceDetails (SNOCODE, SCode);
CREATE INDEX IF NOT EXISTS AttendanceDetailsTemp_SCode ON AttendanceDetailsTemp (SCode);

-- The salary sheet sums the register by employee number within a month.
CREATE INDEX IF NOT EXISTS RewardsAndPunishmentList_SCode_AddDate
  ON RewardsAndPunishmentList (SCode, AddDate);

-- The attendance history is asked for by name within a date range.
CREATE INDEX IF NOT EXISTS AttendanceDetails_SName_KPDate ON AttendanceDetails (SName, KPDate);

-- The redemption query takes one kind of points movement between two dates.
CREATE INDEX IF NOT EXISTS PointCashback_Behavior_QueryDate ON PointCashback (Behavior, QueryDate);
