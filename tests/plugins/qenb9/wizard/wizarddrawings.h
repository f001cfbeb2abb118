#pragma once

// The wizard's pictures of hardware and of the download page: labelled
// drawings (outlines, connectors, captions), made with QPainter by the
// picture taker (wizardshots.cpp).

#include <QImage>

namespace wizarddrawings {

// The QenX1 master dongle plugged into a USB port of the PC
// (masterDongle.png).
QImage masterDongle();

// The QenW6 module with the QenB9 on its USB cable to the PC
// (QenW6Wusb.png).
QImage boardOnUsb();

// A browser showing the download of the QenB9 Proximity Demo application
// (webPageDownloadMasterApp.png).
QImage downloadPage();

} // namespace wizarddrawings
