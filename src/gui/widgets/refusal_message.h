#pragma once

class QWidget;
struct Refusal;

// Shows a service's refusal in the "信息" box: timed for its time-out (the
// box's default for 0), waiting for the operator for a negative one, and
// not at all when the refusal has no message.
void showRefusal(QWidget* parent, const Refusal& refusal);
