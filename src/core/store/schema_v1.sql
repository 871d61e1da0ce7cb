-- Schema version 1. Dates are yyyy/MM/dd texts and date-times
-- yyyy/MM/dd HH:mm:ss texts, so text order is time order. Money is INTEGER
-- fen (63.4 yuan is 6340), converted only by Money in core/store, so sums and
-- guarded moves in SQL are exact; points, counts and quantities are INTEGER;
-- the discount factor Discount is its decimal text ("0.85"). Tables are
-- STRICT: a value of the wrong kind (12.5 for fen) fails instead of being kept.

CREATE TABLE CustomerInfo (
  CardsName1 TEXT NOT NULL UNIQUE,
  pass1 TEXT,
  CardsType1 TEXT,
  Levels TEXT,
  CName1 TEXT,
  sex1 TEXT,
  Birthday1 TEXT,
  IDNumber1 TEXT,
  TEL1 TEXT,
  Email1 TEXT,
  Add1 TEXT,
  Balance INTEGER DEFAULT 0,
  Budget1 INTEGER DEFAULT 0,
  Discount TEXT DEFAULT '1',
  Points1 INTEGER DEFAULT 0,
  ActivationDate1 TEXT,
  Validity1 TEXT,
  Operator1 TEXT,
  Description1 TEXT,
  MPhoto BLOB
) STRICT;
CREATE INDEX CustomerInfo_TEL1 ON CustomerInfo (TEL1);
CREATE INDEX CustomerInfo_Validity1 ON CustomerInfo (Validity1);
CREATE INDEX CustomerInfo_Levels ON CustomerInfo (Levels);

CREATE TABLE MembershipLevel (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  CardCode TEXT NOT NULL UNIQUE,
  MLevel TEXT,
  Discount TEXT DEFAULT '1'
) STRICT;

CREATE TABLE Deposit (
  SerialNO TEXT,
  MemberNO TEXT,
  Cash INTEGER,
  AmountCash INTEGER,
  Points INTEGER,
  Operator TEXT,
  querydate TEXT,
  adddatetime TEXT
) STRICT;
CREATE INDEX Deposit_SerialNO ON Deposit (SerialNO);
CREATE INDEX Deposit_MemberNO ON Deposit (MemberNO);
CREATE INDEX Deposit_querydate ON Deposit (querydate);

CREATE TABLE DepositMethod (
  Moneys INTEGER,
  Account INTEGER
) STRICT;

CREATE TABLE Prepaid (
  SerialNO1 TEXT,
  MemberNo1 TEXT,
  RechargeWay1 TEXT,
  Times1 INTEGER,
  Amounts1 INTEGER,
  Points1 INTEGER,
  Operator TEXT,
  QueryDate TEXT,
  datetimes1 TEXT
) STRICT;
CREATE INDEX Prepaid_SerialNO1 ON Prepaid (SerialNO1);
CREATE INDEX Prepaid_MemberNo1 ON Prepaid (MemberNo1);
CREATE INDEX Prepaid_QueryDate ON Prepaid (QueryDate);

CREATE TABLE RechargeWay (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  Amounts1 INTEGER,
  Times1 INTEGER,
  Notes1 TEXT
) STRICT;

CREATE TABLE ConsumerTempTable (
  ProCode TEXT NOT NULL UNIQUE,
  ProName TEXT,
  Barcode TEXT,
  MeasurementUnit TEXT,
  Qs INTEGER,
  UnitPrice INTEGER
) STRICT;

CREATE TABLE ConsumerRecord (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  SerialNO TEXT,
  MemberCode TEXT,
  MemberName TEXT,
  SumMoney INTEGER,
  FavorableMoney INTEGER,
  PaidMoney INTEGER,
  Points INTEGER,
  CashPay INTEGER,
  MCardPay INTEGER,
  CreditCardPay INTEGER,
  Cashier TEXT,
  QueryDate TEXT,
  AddDatetime TEXT
) STRICT;
CREATE INDEX ConsumerRecord_SerialNO ON ConsumerRecord (SerialNO);
CREATE INDEX ConsumerRecord_MemberCode ON ConsumerRecord (MemberCode);
CREATE INDEX ConsumerRecord_QueryDate ON ConsumerRecord (QueryDate);
CREATE INDEX ConsumerRecord_AddDatetime ON ConsumerRecord (AddDatetime);

CREATE TABLE ConsumerRecordList (
  SerialNO TEXT,
  ProCode TEXT,
  ProName TEXT,
  Barcode TEXT,
  MeasurementUnit TEXT,
  Qs INTEGER,
  UnitPrice INTEGER,
  QueryDate TEXT
) STRICT;
CREATE INDEX ConsumerRecordList_SerialNO ON ConsumerRecordList (SerialNO);
CREATE INDEX ConsumerRecordList_ProCode ON ConsumerRecordList (ProCode);
CREATE INDEX ConsumerRecordList_QueryDate ON ConsumerRecordList (QueryDate);

CREATE TABLE ConsumerTimeRecord (
  SerialNO TEXT,
  CardName1 TEXT,
  MemberName TEXT,
  CardType TEXT,
  CTimes INTEGER,
  Operator1 TEXT,
  QueryDate TEXT,
  AddDateTime TEXT
) STRICT;
CREATE INDEX ConsumerTimeRecord_CardName1 ON ConsumerTimeRecord (CardName1);
CREATE INDEX ConsumerTimeRecord_QueryDate ON ConsumerTimeRecord (QueryDate);
CREATE INDEX ConsumerTimeRecord_AddDateTime ON ConsumerTimeRecord (AddDateTime);

CREATE TABLE MemberAddAndDelRecords (
  CardNO TEXT,
  Behavior TEXT,
  Operator TEXT,
  ADDDate TEXT,
  Datetimes TEXT
) STRICT;
CREATE INDEX MemberAddAndDelRecords_CardNO ON MemberAddAndDelRecords (CardNO);
CREATE INDEX MemberAddAndDelRecords_ADDDate ON MemberAddAndDelRecords (ADDDate);

CREATE TABLE ChangingCardRecord (
  OriginalCard TEXT,
  NewCard TEXT,
  Operator TEXT,
  QueryDate TEXT,
  SETDate TEXT
) STRICT;
CREATE INDEX ChangingCardRecord_QueryDate ON ChangingCardRecord (QueryDate);

CREATE TABLE MembershipInfoSetList (
  MemberNO TEXT,
  MemberName TEXT,
  CardType TEXT,
  MemberLevel TEXT,
  operator TEXT,
  QueryDate TEXT,
  SetDate TEXT
) STRICT;
CREATE INDEX MembershipInfoSetList_MemberNO ON MembershipInfoSetList (MemberNO);
CREATE INDEX MembershipInfoSetList_QueryDate ON MembershipInfoSetList (QueryDate);

CREATE TABLE MembershipRenewalList (
  MemberNO TEXT,
  MemberName TEXT,
  CardType TEXT,
  MemberLevel TEXT,
  Renewal INTEGER,
  ValidDate TEXT,
  operator TEXT,
  QueryDate TEXT,
  SetDate TEXT
) STRICT;
CREATE INDEX MembershipRenewalList_MemberNO ON MembershipRenewalList (MemberNO);
CREATE INDEX MembershipRenewalList_QueryDate ON MembershipRenewalList (QueryDate);

CREATE TABLE PointCashback (
  MemberTID TEXT,
  Behavior TEXT,
  HowPoint TEXT,
  CashBack TEXT,
  Operator TEXT,
  SerialNO TEXT,
  QueryDate TEXT,
  DateTimes TEXT
) STRICT;
CREATE INDEX PointCashback_MemberTID ON PointCashback (MemberTID);
CREATE INDEX PointCashback_SerialNO ON PointCashback (SerialNO);
CREATE INDEX PointCashback_QueryDate ON PointCashback (QueryDate);

CREATE TABLE PointProSet (
  PID TEXT NOT NULL UNIQUE,
  PName TEXT,
  Quantity INTEGER,
  Points INTEGER,
  Explanation TEXT
) STRICT;

CREATE TABLE Including (
  SerialNo TEXT,
  ShiftName TEXT,
  StartTime TEXT,
  EndTime TEXT,
  TCMoney INTEGER,
  TMoney INTEGER,
  TTMoney INTEGER,
  TimeConsumer INTEGER,
  TimePrepaid INTEGER,
  GetPoint INTEGER,
  CPoint INTEGER,
  CashIncome INTEGER,
  CreditCIncome INTEGER,
  operator TEXT,
  Notes TEXT,
  QueryDate TEXT
) STRICT;
CREATE INDEX Including_SerialNo ON Including (SerialNo);
CREATE INDEX Including_ShiftName ON Including (ShiftName);
CREATE INDEX Including_QueryDate ON Including (QueryDate);

CREATE TABLE PointSetRecord (
  TID TEXT,
  OperatorTime TEXT
) STRICT;

CREATE TABLE PointsAdd (
  TID TEXT
) STRICT;

CREATE TABLE ProductInfo (
  ProCode TEXT NOT NULL UNIQUE,
  ProName TEXT,
  PinyinCode TEXT,
  Barcode TEXT UNIQUE,
  ProType TEXT,
  Inventory INTEGER DEFAULT 0,
  MeasurementUnit TEXT,
  Cost INTEGER,
  Price INTEGER,
  MemberPrice INTEGER,
  Notes TEXT
) STRICT;
CREATE INDEX ProductInfo_ProType ON ProductInfo (ProType);
CREATE INDEX ProductInfo_PinyinCode ON ProductInfo (PinyinCode);
CREATE INDEX ProductInfo_MeasurementUnit ON ProductInfo (MeasurementUnit);

CREATE TABLE ProductType (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  ParentID INTEGER NOT NULL DEFAULT 0,
  ProType TEXT NOT NULL UNIQUE
) STRICT;

CREATE TABLE Suppliers (
  SupplierCode TEXT NOT NULL UNIQUE,
  VendorName TEXT,
  Contacts TEXT,
  Phone TEXT,
  Fax TEXT,
  Mailbox TEXT,
  SupplierAdd TEXT,
  BankName TEXT,
  BankBranch TEXT,
  AccountName TEXT,
  BankAccount TEXT,
  Notes TEXT
) STRICT;

CREATE TABLE CommodityWarehousing (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  RKCode TEXT NOT NULL UNIQUE,
  RKMode TEXT,
  RKTate TEXT,
  Notes TEXT,
  Audit TEXT,
  Buyers TEXT,
  PurchaseMoney INTEGER DEFAULT 0
) STRICT;
CREATE INDEX CommodityWarehousing_RKTate ON CommodityWarehousing (RKTate);
CREATE INDEX CommodityWarehousing_RKMode ON CommodityWarehousing (RKMode);

CREATE TABLE CommodityWarehousingList (
  RKCode TEXT,
  ProCode TEXT,
  ProName TEXT,
  ProType TEXT,
  MeasurementUnit TEXT,
  Inventory INTEGER,
  Cost INTEGER,
  VendorName TEXT,
  ProductionDate TEXT
) STRICT;
CREATE INDEX CommodityWarehousingList_RKCode ON CommodityWarehousingList (RKCode);
CREATE INDEX CommodityWarehousingList_ProCode ON CommodityWarehousingList (ProCode);

CREATE TABLE CommodityOutOfLibrary (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  RKCode TEXT NOT NULL UNIQUE,
  RKMode TEXT,
  RKTate TEXT,
  Notes TEXT,
  Audit TEXT,
  Buyers TEXT,
  PurchaseMoney INTEGER DEFAULT 0
) STRICT;
CREATE INDEX CommodityOutOfLibrary_RKTate ON CommodityOutOfLibrary (RKTate);
CREATE INDEX CommodityOutOfLibrary_RKMode ON CommodityOutOfLibrary (RKMode);

CREATE TABLE CommodityOutOfLibraryList (
  RKCode TEXT,
  ProCode TEXT,
  ProName TEXT,
  ProType TEXT,
  MeasurementUnit TEXT,
  Inventory INTEGER,
  Cost INTEGER,
  VendorName TEXT,
  ProductionDate TEXT
) STRICT;
CREATE INDEX CommodityOutOfLibraryList_RKCode ON CommodityOutOfLibraryList (RKCode);
CREATE INDEX CommodityOutOfLibraryList_ProCode ON CommodityOutOfLibraryList (ProCode);

CREATE TABLE CustomerReturn (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  THCode TEXT NOT NULL UNIQUE,
  MCode TEXT,
  CName TEXT,
  RefundAmount INTEGER,
  THdate TEXT,
  THDateTimt TEXT,
  Audit TEXT,
  Operator TEXT,
  Notes TEXT
) STRICT;
CREATE INDEX CustomerReturn_THdate ON CustomerReturn (THdate);
CREATE INDEX CustomerReturn_MCode ON CustomerReturn (MCode);

CREATE TABLE CustomerReturnList (
  THCode TEXT,
  ProCode TEXT,
  ProName TEXT,
  ProType TEXT,
  MeasurementUnit TEXT,
  Inventory INTEGER,
  Cost INTEGER
) STRICT;
CREATE INDEX CustomerReturnList_THCode ON CustomerReturnList (THCode);
CREATE INDEX CustomerReturnList_ProCode ON CustomerReturnList (ProCode);

CREATE TABLE MeasurementType (
  ID INTEGER PRIMARY KEY,
  ParentID INTEGER NOT NULL DEFAULT 0,
  MTypes TEXT NOT NULL UNIQUE
) STRICT;

CREATE TABLE UnitOfMeasurement (
  MTypes TEXT NOT NULL,
  Units TEXT NOT NULL,
  UNIQUE (MTypes, Units)
) STRICT;

CREATE TABLE StaffInfo (
  StaffID TEXT,
  StaffName TEXT,
  DeptName TEXT,
  Duties TEXT,
  Sex TEXT,
  BDate TEXT,
  UID TEXT,
  Phone TEXT,
  CAdd TEXT,
  Salary INTEGER,
  InductionDate TEXT,
  ExitDate TEXT,
  Status TEXT,
  Notes TEXT
) STRICT;
CREATE INDEX StaffInfo_StaffID ON StaffInfo (StaffID);
CREATE INDEX StaffInfo_UID ON StaffInfo (UID);

CREATE TABLE AttendanceSet (
  StaffName TEXT,
  StartTime TEXT,
  EndTime TEXT,
  Penalties INTEGER
) STRICT;

CREATE TABLE AttendanceDetails (
  SNOCODE TEXT,
  SCode TEXT,
  SName TEXT,
  Shifts TEXT,
  GoWork TEXT,
  AfterWork TEXT,
  Status TEXT,
  KPDate TEXT
) STRICT;
CREATE INDEX AttendanceDetails_SCode ON AttendanceDetails (SCode);
CREATE INDEX AttendanceDetails_KPDate ON AttendanceDetails (KPDate);

CREATE TABLE AttendanceDetailsTemp (
  SNOCODE TEXT,
  SCode TEXT,
  SName TEXT,
  Shifts TEXT,
  GoWork TEXT,
  AfterWork TEXT,
  Status TEXT
) STRICT;

CREATE TABLE RewardsAndPunishmentList (
  SCode TEXT,
  SName TEXT,
  Penalties TEXT,
  Moneys INTEGER,
  Status TEXT,
  AddDate TEXT,
  Operator TEXT
) STRICT;
CREATE INDEX RewardsAndPunishmentList_SName ON RewardsAndPunishmentList (SName);
CREATE INDEX RewardsAndPunishmentList_AddDate ON RewardsAndPunishmentList (AddDate);

CREATE TABLE MonthlySalary (
  StaffName TEXT,
  YearMonth TEXT,
  Salary INTEGER,
  Reward INTEGER,
  Punish INTEGER,
  ActualPay INTEGER,
  Dates TEXT
) STRICT;
CREATE INDEX MonthlySalary_Dates ON MonthlySalary (Dates);

CREATE TABLE MonthlySalaryTemp (
  StaffName TEXT,
  YearMonth TEXT,
  Salary INTEGER,
  Reward INTEGER,
  Punish INTEGER,
  Dates TEXT
) STRICT;

CREATE TABLE DetailsOfRewardAndPunishment (
  QueryDate TEXT
) STRICT;

CREATE TABLE IncomeAndExpenseItems (
  ItemName TEXT,
  IEType TEXT,
  DoingThing TEXT,
  Moneys INTEGER,
  AddDate TEXT,
  Operator TEXT
) STRICT;
CREATE INDEX IncomeAndExpenseItems_ItemName ON IncomeAndExpenseItems (ItemName);
CREATE INDEX IncomeAndExpenseItems_AddDate ON IncomeAndExpenseItems (AddDate);

CREATE TABLE MemberBirthdayReminder (
  CardsName1 TEXT,
  CName1 TEXT,
  Levels TEXT,
  CardsType1 TEXT,
  sex1 TEXT,
  Birthday1 TEXT,
  TEL1 TEXT,
  Email1 TEXT,
  Add1 TEXT,
  ActivationDate1 TEXT,
  Validity1 TEXT
) STRICT;

CREATE TABLE MemberConsumerRanking (
  MemberCode TEXT,
  MemberName TEXT,
  PaidMoney INTEGER
) STRICT;

CREATE TABLE DepositRanking (
  MemberNO TEXT,
  MemberName TEXT,
  Cash INTEGER
) STRICT;

CREATE TABLE ProductSaleRanking (
  ProCode TEXT,
  ProName TEXT,
  MeasurementUnit TEXT,
  Qs INTEGER,
  Aggregate INTEGER
) STRICT;

CREATE TABLE SalesYearList (
  Months TEXT,
  MemberDeposit INTEGER,
  MemberTDeposit INTEGER,
  TimeMoney INTEGER,
  MConsumerMoney INTEGER,
  ConsumerMoney INTEGER
) STRICT;

CREATE TABLE TimeSalesYearList (
  Months TEXT,
  MemberPTime INTEGER,
  MemberCTime INTEGER,
  CTime INTEGER
) STRICT;

CREATE TABLE IncomeAndExpenseItemsYearReport (
  Months TEXT,
  Income INTEGER,
  Expense INTEGER
) STRICT;

CREATE TABLE AdminInfo (
  UserName TEXT NOT NULL UNIQUE,
  PW TEXT,
  DeptName TEXT,
  EmployeeName TEXT
) STRICT;

CREATE TABLE UserRights (
  UserGroups TEXT NOT NULL,
  MenuCaptions TEXT NOT NULL,
  Rights TEXT NOT NULL DEFAULT '1',
  UNIQUE (UserGroups, MenuCaptions)
) STRICT;

CREATE TABLE UnitInfo (
  UnitName TEXT,
  Address TEXT,
  Manager TEXT,
  Tel TEXT,
  EManil TEXT
) STRICT;

-- The installation tag written on every card of this installation. Clearing
-- the business data never touches this table.
CREATE TABLE InstallationTag (
  SDID TEXT NOT NULL
) STRICT;
