/*
 * Loads XML files through pugixml and reads node text and attributes as QString. LoadXmlFile reads
 * the whole file under the size limit before parsing, and raises Exception when parsing fails or
 * there is no root element.
 */
#include "Platform.Xml.h"

#include "Platform.Exceptions.h"
#include "Platform.Files.h"


void LoadXmlFile(const QString &FileName, pugi::xml_document &Document)
{
    // -1 asks for the whole file; ReadFileBytes raises when the file is larger than
    // MaxXmlFileSize.
    const QByteArray Bytes = ReadFileBytes(FileName, -1, MaxXmlFileSize);

    const unsigned Options = pugi::parse_default | pugi::parse_comments;
    const pugi::xml_parse_result Result = Document.load_buffer(Bytes.constData(), Bytes.size(), Options);
    // The offset counts bytes into the file as read.
    if (!Result)
        throw Exception(QStringLiteral("%1 (%2, at byte %3)")
                            .arg(QString::fromUtf8(Result.description()), FileName)
                            .arg(Result.offset));
    // A file with only a declaration or comments parses without error but has no element.
    if (!Document.document_element())
        throw Exception(QStringLiteral("No document element (%1)").arg(FileName));
}

QString XmlText(const pugi::xml_node &Node)
{
    // Any child that is not text, such as an element or a comment, makes the result empty, so
    // <a>x<!--c-->y</a> gives "".
    for (pugi::xml_node Child = Node.first_child(); Child; Child = Child.next_sibling())
        if (Child.type() != pugi::node_pcdata && Child.type() != pugi::node_cdata)
            return {};
    return QString::fromUtf8(Node.text().get());
}

QString XmlAttribute(const pugi::xml_node &Node, const char *Name)
{
    // A missing attribute gives an empty string.
    return QString::fromUtf8(Node.attribute(Name).value());
}
