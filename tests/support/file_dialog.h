#pragma once

#include <QString>

class QFileDialog;

namespace velu::test {

// Drives the application's real file dialog, as Qt's own widget dialog (never
// the platform's, which a test cannot reach), the way a person does.

// Makes every file dialog of the process Qt's own; for initTestCase().
void useWidgetFileDialogs();
// The file dialog on screen, once one is shown; null after failing the test
// when none comes. The helpers below fail the test the same way (wrap them in
// VELU_CHECKED to stop the test there).
QFileDialog* shownFileDialog(const char* file = __builtin_FILE(), int line = __builtin_LINE());
// Types `path` into the shown dialog's file name field and presses Enter.
void acceptFileDialog(const QString& path, const char* file = __builtin_FILE(), int line = __builtin_LINE());
// Presses Escape on the shown dialog.
void cancelFileDialog(const char* file = __builtin_FILE(), int line = __builtin_LINE());
// Whether any file dialog still exists (shown or not).
bool fileDialogExists();

}  // namespace velu::test
