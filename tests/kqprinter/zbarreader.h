#pragma once

#include <QImage>
#include <QString>

// What zbarimg (zbar-tools) reads on a receipt, "TYPE:data" a line in the order it finds them; a white
// margin around the receipt gives the codes their quiet zone.
QString zbarRead(const QImage &receipt);
