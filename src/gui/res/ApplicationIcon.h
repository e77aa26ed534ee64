#pragma once
// The program's icon (resource 128), at every size it is drawn in.

#include <QIcon>

QIcon ApplicationIcon();
