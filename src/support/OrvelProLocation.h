#pragma once

#include <QString>

namespace orvel {

// OrvelPro's own settings ("Kestrin"/"Orvelpro"): the user file first, then the system-wide one.
// Read only. "UserData" is the data folder holding the declaration database; "CommonData" the
// shared folder. Empty when missing.
QString ReadOrvelProValue(const QString& name);

inline const QString kOrvelProOrganisation = QStringLiteral("Kestrin");
inline const QString kOrvelProApplication = QStringLiteral("Orvelpro");

}  // namespace orvel
