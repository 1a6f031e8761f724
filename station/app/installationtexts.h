// Texts and art an installation brings along: the maker's web address and lines, the about box picture.
#pragma once

#include <QString>

// Read from the settings ini, section [info]; none of them has a built-in value.
struct InstallationTexts
{
    QString www;       // [info] www: the maker's web address (only http and https are ever opened)
    QString notice;    // [info] nota: the legal notice of the about box
    QString company;   // [info] firma: the company line of the about box
    QString maker;     // [info] producent: the maker's line after the main window's caption
    QString picture;   // [info] obraz: the about box picture, a file name (relative: the program folder)

    static InstallationTexts read(const QString &iniPath, const QString &programFolder);
};
