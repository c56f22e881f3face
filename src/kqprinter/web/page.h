#pragma once

#include <QByteArray>

// The web view's page: HTML, style and script in one, reading /events; nothing is loaded from elsewhere.
QByteArray pageHtml();
