-- Several tills on one database server. The records a shift totals carry
-- the till that made them (empty on a single till), so that a handover
-- totals its own till's records only.
ALTER TABLE ConsumerRecord ADD COLUMN TillName TEXT NOT NULL DEFAULT '';
ALTER TABLE ConsumerTimeRecord ADD COLUMN TillName TEXT NOT NULL DEFAULT '';
ALTER TABLE Deposit ADD COLUMN TillName TEXT NOT NULL DEFAULT '';
ALTER TABLE Prepaid ADD COLUMN TillName TEXT NOT NULL DEFAULT '';
ALTER TABLE PointCashback ADD COLUMN TillName TEXT NOT NULL DEFAULT '';
ALTER TABLE Including ADD COLUMN TillName TEXT NOT NULL DEFAULT '';

-- The serials that link a sale's or a count use's rows are unique in the
-- store itself: two tills taking the same second cannot both write it.
DROP INDEX IF EXISTS ConsumerRecord_SerialNO;
CREATE UNIQUE INDEX ConsumerRecord_SerialNO ON ConsumerRecord (SerialNO);
DROP INDEX IF EXISTS ConsumerTimeRecord_SerialNO;
CREATE UNIQUE INDEX ConsumerTimeRecord_SerialNO ON ConsumerTimeRecord (SerialNO);

-- Each till keeps its own basket: the product is unique within a till's.
CREATE TABLE ConsumerTempTableByTill (
  TillName TEXT NOT NULL DEFAULT '',
  ProCode TEXT NOT NULL,
  ProName TEXT,
  Barcode TEXT,
  MeasurementUnit TEXT,
  Qs INTEGER,
  UnitPrice INTEGER,
  UNIQUE (TillName, ProCode)
) STRICT;
INSERT INTO ConsumerTempTableByTill (ProCode, ProName, Barcode, MeasurementUnit, Qs, UnitPrice)
  SELECT ProCode, ProName, Barcode, MeasurementUnit, Qs, UnitPrice FROM ConsumerTempTable;
DROP TABLE ConsumerTempTable;
ALTER TABLE ConsumerTempTableByTill RENAME TO ConsumerTempTable;

-- The reports' own tables are filled and read by one till at a time.
ALTER TABLE MemberBirthdayReminder ADD COLUMN TillName TEXT NOT NULL DEFAULT '';
ALTER TABLE MemberConsumerRanking ADD COLUMN TillName TEXT NOT NULL DEFAULT '';
ALTER TABLE DepositRanking ADD COLUMN TillName TEXT NOT NULL DEFAULT '';
ALTER TABLE ProductSaleRanking ADD COLUMN TillName TEXT NOT NULL DEFAULT '';
ALTER TABLE SalesYearList ADD COLUMN TillName TEXT NOT NULL DEFAULT '';
ALTER TABLE TimeSalesYearList ADD COLUMN TillName TEXT NOT NULL DEFAULT '';
ALTER TABLE IncomeAndExpenseItemsYearReport ADD COLUMN TillName TEXT NOT NULL DEFAULT '';
ALTER TABLE MonthlySalaryTemp ADD COLUMN TillName TEXT NOT NULL DEFAULT '';
