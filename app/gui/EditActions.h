#pragma once
// The Edit menu's items on the focused field: a line field (also the one in
// an editable popup or a number box) or a text box. Each item does what it
// does in the desktop's own fields; a read-only field is only copied from
// and selected in, and a password field gives nothing to the clipboard.
class QWidget;

enum class EEditAction { Cut, Copy, Paste, Delete, SelectAll };

// Carries the item out on the field; false when the widget is no field.
bool ApplyEditAction(QWidget* focus, EEditAction action);
// Whether the item can do anything there now (a selection to cut, text on
// the clipboard to paste, ...).
bool EditActionApplies(QWidget* focus, EEditAction action);
