/*
 * Reads the tips switch from the settings, counting missing settings or a missing value as
 * switched on.
 */
#include "app/gui/EditPermission.h"

#include <QString>
#include <QVariant>

#include "app/gui/UserDefaults.h"

namespace dvpreview {

bool EditPermission::ShowModifyTipsFrom(const UserDefaults* defaults) {
    if (!defaults) return true;
    const QVariant stored = defaults->objectForKey(QString::fromLatin1(kShowModifyTipsKey));
    return !stored.isValid() || stored.toBool();
}

}  // namespace dvpreview
