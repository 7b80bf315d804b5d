#pragma once

#include <QUrl>

class QWidget;

namespace velu {

class Scope;

// Opens `url` with the system's handler; where none takes it (a machine
// without a browser or mail program) says so at `anchor`, with the address
// and a button that copies it.
void openLink(Scope& scope, QWidget* anchor, const QUrl& url);

// The address a person would type or paste: a mail link's address alone.
QString linkAddress(const QUrl& url);

}  // namespace velu
