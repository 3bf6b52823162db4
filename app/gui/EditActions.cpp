/*
 * Carries out edit commands on whichever widget has the focus, and tells whether a command would
 * have an effect there. Both entry points sort the widget the same way: first a line field, found
 * directly or inside a combo or number box, then a rich or a plain text box. Each kind has one
 * function that acts and one that only asks, and the two switches have to be kept in step when an
 * action is added.
 */
#include "app/gui/EditActions.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

// The line field a widget edits through, if any.
QLineEdit* LineFieldOf(QWidget* widget) {
    if (auto* line = qobject_cast<QLineEdit*>(widget)) return line;
    // A popup that is not editable has no line field, so it ends up as no field at all.
    if (auto* popup = qobject_cast<QComboBox*>(widget)) return popup->isEditable() ? popup->lineEdit() : nullptr;
    // A number box keeps its field to itself; it is its only line field.
    if (auto* box = qobject_cast<QAbstractSpinBox*>(widget)) return box->findChild<QLineEdit*>();
    return nullptr;
}

// The clipboard may have no data object, hence the null check before asking for text.
bool ClipboardHasText() {
    const QMimeData* data = QApplication::clipboard()->mimeData();
    return data && data->hasText();
}

bool OnLine(QLineEdit* line, EEditAction action) {
    // Read-only stops the user's typing, but not calls such as del() made from code, so the
    // changing actions check it themselves.
    const bool writable = !line->isReadOnly();
    switch (action) {
        case EEditAction::Cut:
            if (writable) line->cut();
            break;
        case EEditAction::Copy: line->copy(); break;
        case EEditAction::Paste:
            if (writable) line->paste();
            break;
        // The selection only: with none, the item does nothing (the field's
        // own del() would take the character after the cursor).
        case EEditAction::Delete:
            if (writable && line->hasSelectedText()) line->del();
            break;
        case EEditAction::SelectAll: line->selectAll(); break;
    }
    // True means the widget was a field, even if the action changed nothing, for example a paste
    // into a read-only one.
    return true;
}

bool LineApplies(const QLineEdit* line, EEditAction action) {
    const bool writable = !line->isReadOnly();
    // Any echo mode other than Normal hides the text, so cut and copy are refused. Delete stays
    // possible, as it puts nothing on the clipboard.
    const bool shown = line->echoMode() == QLineEdit::Normal;
    switch (action) {
        case EEditAction::Cut: return writable && shown && line->hasSelectedText();
        case EEditAction::Copy: return shown && line->hasSelectedText();
        case EEditAction::Paste: return writable && ClipboardHasText();
        case EEditAction::Delete: return writable && line->hasSelectedText();
        case EEditAction::SelectAll: return !line->text().isEmpty();
    }
    // Reached only with a value outside the enumeration, since each case above returns.
    return false;
}

// QTextEdit and QPlainTextEdit share these calls but no base that has them.
template <class Box>
bool OnTextBox(Box* box, EEditAction action) {
    const bool writable = !box->isReadOnly();
    switch (action) {
        case EEditAction::Cut:
            if (writable) box->cut();
            break;
        case EEditAction::Copy: box->copy(); break;
        case EEditAction::Paste:
            if (writable) box->paste();
            break;
        case EEditAction::Delete:
            if (writable) {
                // textCursor() gives a copy. Removing through it changes the document, and does
                // nothing without a selection; setting it back makes the box take over the
                // resulting cursor position.
                QTextCursor cursor = box->textCursor();
                cursor.removeSelectedText();
                box->setTextCursor(cursor);
            }
            break;
        case EEditAction::SelectAll: box->selectAll(); break;
    }
    return true;
}

// The same questions as for a line field, without an echo mode to consider.
template <class Box>
bool TextBoxApplies(const Box* box, EEditAction action) {
    const bool writable = !box->isReadOnly();
    const bool selected = box->textCursor().hasSelection();
    switch (action) {
        case EEditAction::Cut:
        case EEditAction::Delete: return writable && selected;
        case EEditAction::Copy: return selected;
        case EEditAction::Paste: return writable && ClipboardHasText();
        case EEditAction::SelectAll: return !box->document()->isEmpty();
    }
    return false;
}

}  // namespace

// A null focus is allowed: qobject_cast gives null for it, so each test fails and the answer is
// false.
bool ApplyEditAction(QWidget* focus, EEditAction action) {
    if (QLineEdit* line = LineFieldOf(focus)) return OnLine(line, action);
    if (auto* rich = qobject_cast<QTextEdit*>(focus)) return OnTextBox(rich, action);
    if (auto* plain = qobject_cast<QPlainTextEdit*>(focus)) return OnTextBox(plain, action);
    return false;
}

bool EditActionApplies(QWidget* focus, EEditAction action) {
    if (const QLineEdit* line = LineFieldOf(focus)) return LineApplies(line, action);
    if (const auto* rich = qobject_cast<const QTextEdit*>(focus)) return TextBoxApplies(rich, action);
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(focus)) return TextBoxApplies(plain, action);
    return false;
}
