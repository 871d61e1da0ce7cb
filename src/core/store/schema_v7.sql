-- Clearing a period deletes part of some members' records: their balance
-- and counts no longer equal the sum of what is left. The clearing notes
-- each such member here in its own transaction, so that the ledger check
-- reports that member's history as incomplete instead of as a fault.
CREATE TABLE HistoryGap (
  MemberNO TEXT NOT NULL,
  FromDate TEXT,
  ToDate TEXT,
  SetDate TEXT
) STRICT;
CREATE INDEX HistoryGap_MemberNO ON HistoryGap (MemberNO);
