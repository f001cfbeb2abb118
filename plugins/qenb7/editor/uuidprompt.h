#pragma once

class QDialog;
class UUIDLineEdit;

// The accept loop of the editor dialogs: an accepted dialog whose UUID
// entry is empty is refused with a warning and runs again with its
// contents as the user left them.
namespace UuidPrompt {

// The dialog's result; Accepted only with a UUID text.
int runUntilUuid(QDialog *dialog, const UUIDLineEdit *uuid);

} // namespace UuidPrompt
