#pragma once

#include <QString>

#include "core/stock/stock_document_kind.h"

// What the screens of the three stock document kinds show differently:
// captions, titles, labels and object names. Messages live in the kind.
struct StockScreenTexts {
    QString screenName;
    QString caption;         // 商品入库
    QString documentsTitle;  // " 历史单据 "
    QString linesTitle;      // " 入库明细 "
    QString countLabel;      // 记录数：
    QString screenNote;      // returns only

    QString headerName;
    QString headerCaption;
    QString codeLabel;
    QString modeLabel;
    QString dateLabel;
    QString notesLabel;
    QString buyersLabel;

    QString pickerName;
    QString pickerCaption;
    QString pickerHeader;
    QString pickButton;

    QString lineName;
    QString lineCaption;
    QString lineHeader;
    QString quantityLabel;
    QString priceLabel;
    QString lineNote;  // returns only

    static const StockScreenTexts& of(StockDocumentKind::Id id);
};
