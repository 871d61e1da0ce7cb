#pragma once

// Closes the next message box by itself and counts the seconds down in its
// title: "(5)  信息", "(4)  信息", … One countdown at a time; arming again
// drops the earlier one. Arm immediately before showing the box.
namespace TimedClose {

void SetDlgAutoClose(int milliseconds, bool showCountdown = true, bool pressEnter = false);
void ResetDlgAutoClose();
bool isArmed();

}  // namespace TimedClose
