#pragma once
// XML documents read from files that come from outside the program.

#include "Platform.Exceptions.h"

#include <QString>

#include <pugixml.hpp>

// Largest XML file read: real manifests are a few kilobytes, the largest seen under 200 KB.
constexpr qint64 MaxXmlFileSize = 16 * 1024 * 1024;

// Loads and parses a file into Document, comments kept as nodes so callers can skip them.
// Raises EInOutError when the file cannot be read or is too large, and Exception with the
// parser's description when it is not well-formed. Entities other than the predefined ones
// are never expanded, so the document is never larger than the file.
void LoadXmlFile(const QString &FileName, pugi::xml_document &Document);

// The text of an element that holds only text; empty otherwise.
QString XmlText(const pugi::xml_node &Node);
QString XmlAttribute(const pugi::xml_node &Node, const char *Name);
