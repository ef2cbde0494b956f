#pragma once
// The program's controls as assistive technology reads them, through Qt's accessibility
// interface: every control describes itself (TControl::Describe); a form is a window or dialog
// named by its caption; the item list is a list whose rows read what they show.

// Makes Qt ask the program's controls about themselves; the application object does it once.
void InstallAccessibility();

class QWidget;
// Tells assistive technology that a control's state (checked, expanded, pressed) changed.
void NotifyAccessibleStateChange(QWidget *Control);
// Tells assistive technology that a control's value (a progress bar's position) changed.
void NotifyAccessibleValueChange(QWidget *Control);
// Tells assistive technology that the current row of a list moved.
void NotifyAccessibleCurrentRow(QWidget *List, int Row);
// Tells assistive technology that the rows chosen in a list changed.
void NotifyAccessibleSelectionChange(QWidget *List);
// Tells assistive technology that a line of text appeared or changed and should be read out
// (a word after a task): its name changed, and it is an alert.
void NotifyAccessibleAnnouncement(QWidget *Control);
