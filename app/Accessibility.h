// What a screen reader is told of the window's own kinds of control, where
// Qt's defaults fall short: a drop-down list is named by the caption that
// names it (Qt on Linux names it by its current item, so that two lists at
// "Automatic" sound alike), the link is a link that can be pressed, and the
// preview is a picture.
#pragma once

// Installs the factory once; harmless to call again.
void InstallAccessibility();
