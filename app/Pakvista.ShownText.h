#pragma once
// Text that comes from a package (its names, its manifest, what PowerShell said about it) as the
// window shows it: characters that would steer how the text reads are shown, not obeyed, and
// one name never takes more than a label can sensibly hold.

#include <QString>

// The most characters of one such text a label shows; the rest is cut, and "…" says so.
// Package names are at most a few hundred characters long on Windows.
constexpr qsizetype ShownTextLimit = 300;

// The text with each control character shown as its picture (␉ for a tab, ␊ for a line feed)
// and each character that changes the direction of text or marks it invisibly (the right-to-left
// override among them) shown as "�"; cut after ShownTextLimit characters.
QString ShownText(const QString &Text);
// The same with line breaks kept, for a message of several lines.
QString ShownMessage(const QString &Text);
// A message for a terminal: as ShownMessage, with every line break a line feed alone (a carriage
// return alone would let the text that follows it write over what came before).
QString ShownOnTerminal(const QString &Text);

// A count as the program's English texts write it, its thousands grouped: "3,015".
QString NumberText(qint64 Count);
// A count with its noun, One for one and Many otherwise: "1 package", "3,015 packages".
QString CountText(qint64 Count, const char *One, const char *Many);
