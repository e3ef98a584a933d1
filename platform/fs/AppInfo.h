#pragma once

#include <QCoreApplication>
#include <QString>

// The program title, shown as the caption of every message box.
inline QString programTitle()
{
    return QStringLiteral("Ordwick");
}

// "Ordwick v1.0.0", from the project's version numbers.
inline QString versionCaption()
{
    return QCoreApplication::translate("AppInfo", "Ordwick v%1.%2.%3")
        .arg(ORDWICK_VERSION_MAJOR)
        .arg(ORDWICK_VERSION_MINOR)
        .arg(ORDWICK_VERSION_PATCH);
}

// Where users report failures; named by the failure message and the About window.
inline QString supportEmail()
{
    return QStringLiteral("support@ordwick.example");
}

inline QString webAddress()
{
    return QStringLiteral("https://ordwick.example");
}
