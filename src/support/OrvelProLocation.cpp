/*
 * Reads one OrvelPro setting by name through the shared foreign-settings reader.
 */
#include "OrvelProLocation.h"

#include "SettingsStore.h"

namespace orvel {

QString ReadOrvelProValue(const QString& name) {
    return ReadForeignSetting(kOrvelProOrganisation, kOrvelProApplication, name);
}

}  // namespace orvel
