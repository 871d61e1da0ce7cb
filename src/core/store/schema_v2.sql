-- A document holds at most one line per product: the screens refuse a second
-- one, and the store now does too. The unique index also serves the lookups
-- by document, so the single-column ones go.
DROP INDEX IF EXISTS CommodityWarehousingList_RKCode;
CREATE UNIQUE INDEX CommodityWarehousingList_RKCode_ProCode
  ON CommodityWarehousingList (RKCode, ProCode);

DROP INDEX IF EXISTS CommodityOutOfLibraryList_RKCode;
CREATE UNIQUE INDEX CommodityOutOfLibraryList_RKCode_ProCode
  ON CommodityOutOfLibraryList (RKCode, ProCode);

DROP INDEX IF EXISTS CustomerReturnList_THCode;
CREATE UNIQUE INDEX CustomerReturnList_THCode_ProCode
  ON CustomerReturnList (THCode, ProCode);
