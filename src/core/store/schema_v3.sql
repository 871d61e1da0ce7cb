-- Serials are taken as the first free second, looked up by SerialNO in both
-- record tables; the count records had no index on it yet.
CREATE INDEX IF NOT EXISTS ConsumerTimeRecord_SerialNO ON ConsumerTimeRecord (SerialNO);
