#pragma once

#include <QString>

// The per-user data folder of the QenB7 templates and base UUIDs: the home
// folder, the maker's hidden folder, and a trailing separator so that names
// can be appended directly.
QString userDataFolder();
