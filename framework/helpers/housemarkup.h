// The house HTML-label dialect (indents, idx: images, cl… colours, point sizes) turned into Qt rich text.
#pragma once

#include <QString>

#include <functional>

namespace HouseMarkup {

// Image N of the label owner's image list as a URL that a QLabel or QTextDocument can load
// (a ":/…" resource or "file:" path); an empty result leaves the picture out.
using ImageSource = std::function<QString(int index)>;

// Converts a text of the dialect into Qt rich text. Show the result with Qt::RichText and,
// on a QLabel, setOpenExternalLinks(false): <a href="name"> stays a link whose name reaches
// the owner through linkActivated and is never opened by the system. Unknown tags are dropped
// with their text kept, unclosed tags are closed, a stray '<' or '&' is shown as text.
//   <b> <i> <u> <s> <sub> <sup>       kept
//   <font face size color bgcolor>    a span; size in points, colours as StoredColor::fromString
//   <ind="x">, <ind x="x">, <IND x="x"> the rest of the line starts x pixels from the left
//   <img src="idx:N" align="top">    the picture images(N); also isrc="idx:N" and <img "idx:N">
//   <br>, <hr>, <p align="…">, <a href="…">, &nbsp; and other entities
// Runs of blanks keep their width, as the dialect draws them.
QString toQtRichText(const QString &markup, const ImageSource &images = {});

// Every operator-supplied text (machine names, units, event texts, user names) goes through
// this before it is put into markup, so it can never open a tag, a link or an entity.
QString escapeOperatorText(const QString &text);

// The markup's text without tags: entities decoded, <br> as a line feed.
QString plainText(const QString &markup);

} // namespace HouseMarkup
