#pragma once

// Registers the qenb9 help pages (":/doc/…", resource "qenb9help") and the
// wizard's pictures and master-side help (resource "qenb9wizard") with the
// process's resources. The pages travel in a static library, whose resource
// initialiser the linker would otherwise drop; calling this more than once
// does no harm.
void registerQenB9HelpPages();
