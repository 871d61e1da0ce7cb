-- Reports read a period of records by date and want only a few columns:
-- indexes led by the date that hold those columns answer them without
-- visiting the tables.
CREATE INDEX IF NOT EXISTS ConsumerRecord_QueryDate_Member
  ON ConsumerRecord (QueryDate, MemberCode, MemberName, PaidMoney);
CREATE INDEX IF NOT EXISTS ConsumerRecordList_QueryDate_Product
  ON ConsumerRecordList (QueryDate, ProCode, ProName, MeasurementUnit, Qs, UnitPrice);
CREATE INDEX IF NOT EXISTS Deposit_querydate_MemberNO_Cash ON Deposit (querydate, MemberNO, Cash);
CREATE INDEX IF NOT EXISTS Prepaid_QueryDate_Amounts1_Times1 ON Prepaid (QueryDate, Amounts1, Times1);
CREATE INDEX IF NOT EXISTS ConsumerTimeRecord_QueryDate_CardName1_CTimes
  ON ConsumerTimeRecord (QueryDate, CardName1, CTimes);

-- The reminders pick members by balance, by count left and by birthday
-- (month and day of 'yyyy/MM/dd'; the query must use the same expression).
CREATE INDEX IF NOT EXISTS CustomerInfo_Balance ON CustomerInfo (Balance);
CREATE INDEX IF NOT EXISTS CustomerInfo_Budget1 ON CustomerInfo (Budget1);
CREATE INDEX IF NOT EXISTS CustomerInfo_BirthdayMonthDay ON CustomerInfo (substr(Birthday1, 6, 5));

-- Clearing one member or one period deletes by these columns. The reports'
-- own tables (DepositRanking, MemberConsumerRanking, MemberBirthdayReminder)
-- get none: they are empty unless a report screen is open, and an index
-- would double the cost of filling a year's ranking.
CREATE INDEX IF NOT EXISTS ChangingCardRecord_NewCard ON ChangingCardRecord (NewCard);
CREATE INDEX IF NOT EXISTS PointsAdd_TID ON PointsAdd (TID);
CREATE INDEX IF NOT EXISTS PointSetRecord_TID ON PointSetRecord (TID);
CREATE INDEX IF NOT EXISTS PointSetRecord_OperatorTime ON PointSetRecord (OperatorTime);
CREATE INDEX IF NOT EXISTS DetailsOfRewardAndPunishment_QueryDate
  ON DetailsOfRewardAndPunishment (QueryDate);
