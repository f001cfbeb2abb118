#pragma once

// Writes every user template of the characteristic and the service library
// anew, as their bases now stand (names and base texts in the files, file
// names made of the base text). Only when every file was written do the
// files go that no template writes any more, so a failed write loses
// nothing. True when every file was written.
bool rewriteUserTemplates();
