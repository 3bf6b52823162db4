#pragma once
// Looks a key up in the localisation table. The default is empty, so a key
// missing from the table shows as an empty text (and the coverage check
// finds it).
#include <QString>

QString Localized(const char* key);
// The same with every "xxx" replaced by the product name.
QString LocalizedWithProduct(const char* key);
// Every "xxx" of the text replaced by the product name.
QString WithProductName(QString text);
