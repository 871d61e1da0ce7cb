#pragma once

class AppContext;
class QWidget;

// Lets the operator try the reader before the first card is issued: claims
// the card on the reader for this installation and reads it back.
void runCardTest(QWidget* parent, AppContext& context);
