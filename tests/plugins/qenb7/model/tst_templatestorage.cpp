// Objects stored one XML file each below the per-user data folder: the data
// folder, writing a file through SerializableObject::writeToFile and reading
// a folder's files through a factory.
#include "factory.h"
#include "modelnotifierrecorder.h"
#include "modeltestsupport.h"
#include "serializableobject.h"
#include "userdatafolder.h"

#include <QtTest>

using namespace modeltest;

namespace {

// A small stored object: root element Note, one Text child.
class Note : public SerializableObject
{
public:
    // Construction and destruction move the static count, so a test can tell whether every Note
    // made during a read was released again.
    Note() { ++alive; }
    ~Note() override { --alive; }

    // Accepts only a reader sitting on a Note start element, then reads to the end and keeps the
    // text of the last Text element met; it returns true once the root matched, even when atEnd
    // came from a parse error, so the truncated-file row expects readFiles itself to report false
    // while the note is still added.
    bool readFromXML(QXmlStreamReader *reader) override
    {
        if (!reader->isStartElement() || reader->name() != QLatin1String("Note"))
            return false;
        while (!reader->atEnd()) {
            reader->readNext();
            if (reader->isStartElement() && reader->name() == QLatin1String("Text"))
                text = reader->readElementText();
        }
        return true;
    }

    // Writes a whole document, declaration and end included, so each write gives a complete file
    // rather than a fragment.
    bool writeToXML(QXmlStreamWriter *writer) const override
    {
        writer->writeStartDocument();
        writer->writeStartElement(QStringLiteral("Note"));
        writer->writeTextElement(QStringLiteral("Text"), text);
        writer->writeEndElement();
        writer->writeEndDocument();
        return true;
    }

    // The write path builds the target from these two hooks; the refusal rows feed empty,
    // parent-folder and separator values through them.
    QString fileName() const override { return name; }
    QString folderName() const override { return folder; }

    QString text;
    // The defaults give notes/note.xml below the data folder, the path the write tests read back.
    QString name = QStringLiteral("note");
    QString folder = QStringLiteral("notes");
    // Count of live Notes; init requires zero before each test, so a leak in one test fails the
    // next.
    static int alive;
};

int Note::alive = 0;

class NoteFactory : public Factory
{
public:
    // The factory owns every note handed to add and deletes them with itself.
    ~NoteFactory() override { qDeleteAll(notes); }

    // A created object is either passed to add, where the factory owns it, or must be deleted by
    // the reader; the readFiles test checks this through Note::alive.
    SerializableObject *create() override { return new Note; }
    // The cast holds because create makes only Notes.
    void add(SerializableObject *object) override { notes.append(static_cast<Note *>(object)); }

    // Texts in the order the notes were added, compared with the expected list in readFiles.
    QStringList texts() const
    {
        QStringList result;
        for (const Note *note : notes)
            result << note->text;
        return result;
    }

    QList<Note *> notes;
};

QByteArray noteDocument(const QString &text)
{
    // A file a Note can read back, with a DOCTYPE before the root; "first" gives
    // <Note><Text>first</Text></Note> and a line end.
    return "<?xml version=\"1.0\"?>\n<!DOCTYPE Note>\n<Note><Text>" + text.toUtf8() + "</Text></Note>\n";
}

QString notesFolder()
{
    // userDataFolder ends in a slash, as dataFolderIsInTheHomeFolder checks, so the plain append
    // gives ".../notes" without a doubled separator.
    return userDataFolder() + QStringLiteral("notes");
}

} // namespace

class TestTemplateStorage : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void dataFolderIsInTheHomeFolder();
    void writeMakesTheFoldersAndReplacesTheFile();
    void writeRefusesNamesOutsideTheDataFolder_data();
    void writeRefusesNamesOutsideTheDataFolder();
    void writeIntoReadOnlyFolderKeepsTheOldFile();
    void readFiles_data();
    void readFiles();
    void readingAnEmptyListShowsNothing();
};

void TestTemplateStorage::init()
{
    // Each test starts with no data folder, which writeMakesTheFoldersAndReplacesTheFile relies
    // on, since it expects the first write to create it.
    removeDataFolder();
    QCOMPARE(Note::alive, 0);
}

void TestTemplateStorage::dataFolderIsInTheHomeFolder()
{
    QCOMPARE(userDataFolder(), QDir::homePath() + QStringLiteral("/.quillonsemiconductor/"));
}

void TestTemplateStorage::writeMakesTheFoldersAndReplacesTheFile()
{
    ModelNotifierRecorder boxes;
    // Kept to prove that writing leaves the process working folder unchanged.
    const QString workingFolder = QDir::currentPath();
    Note note;
    note.text = QStringLiteral("a rather long first text");
    QVERIFY(!QDir(userDataFolder()).exists());

    QVERIFY(note.writeToFile());
    const QString path = notesFolder() + QStringLiteral("/note.xml");
    // The declaration gains an encoding and the DOCTYPE-free root follows it directly, with one
    // line end at the end.
    QCOMPARE(readFile(path), QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                                        "<Note><Text>a rather long first text</Text></Note>\n"));

    // A shorter second text must leave no tail of the first, so the file is replaced, not
    // overwritten in place.
    note.text = QStringLiteral("short");
    QVERIFY(note.writeToFile());
    QCOMPARE(readFile(path), QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                                        "<Note><Text>short</Text></Note>\n"));
    // Hidden files are listed too, so any temporary file left beside note.xml fails the
    // comparison.
    QCOMPARE(QDir(notesFolder()).entryList(QDir::Files | QDir::Hidden), QStringList("note.xml"));
    QCOMPARE(QDir::currentPath(), workingFolder);
    // A successful write raises no box.
    QVERIFY(boxes.boxes.isEmpty());
}

void TestTemplateStorage::writeRefusesNamesOutsideTheDataFolder_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");

    // Each row gives a target that is empty, a folder reference, or holds a forward or back slash;
    // every one must be refused.
    QTest::newRow("empty name") << "notes" << "";
    QTest::newRow("parent folder") << "notes" << "..";
    QTest::newRow("climbs out") << "notes" << "../../escaped";
    QTest::newRow("sub-folder") << "notes" << "a/b";
    QTest::newRow("backslash") << "notes" << "..\\escaped";
    // Here the folder, not the name, climbs out of the data folder.
    QTest::newRow("folder climbs out") << "../outside" << "note";
}

void TestTemplateStorage::writeRefusesNamesOutsideTheDataFolder()
{
    QFETCH(QString, folder);
    QFETCH(QString, name);
    ModelNotifierRecorder boxes;
    Note note;
    note.folder = folder;
    note.name = name;

    QVERIFY(!note.writeToFile());
    QCOMPARE(boxes.titles(), QStringList("Write to Xml"));
    QCOMPARE(boxes.boxes.first().kind, ModelNotifier::Warning);
    // The name is reported as given: for "climbs out" the text starts "Cannot write file
    // ../../escaped.xml:" and a line end.
    QVERIFY(boxes.boxes.first().text.startsWith(QStringLiteral("Cannot write file %1.xml:\n").arg(name)));
    // Nothing was written anywhere below the home folder.
    QDirIterator files(QDir::homePath(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    // Any file found below home fails the row, whether it landed inside the data folder or escaped
    // from it.
    QVERIFY(!files.hasNext());
}

void TestTemplateStorage::writeIntoReadOnlyFolderKeepsTheOldFile()
{
    const QString path = notesFolder() + QStringLiteral("/note.xml");
    // The old content is not XML, so any change to the file shows.
    QVERIFY(writeFile(path, "old bytes"));
    ModelNotifierRecorder boxes;
    Note note;
    note.text = QStringLiteral("new");
    {
        // Owner write permission is withheld; the block ends the restriction before the checks
        // that follow.
        RestrictedAccess readOnly(notesFolder(), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther
                                                     | QFile::ExeOther);
        QVERIFY(!note.writeToFile());
    }
    QCOMPARE(boxes.titles(), QStringList("Write to Xml"));
    QVERIFY2(boxes.boxes.first().text.startsWith(QStringLiteral("Cannot write file note.xml:\n")),
             qPrintable(boxes.boxes.first().text));
    // The box must carry a reason after the header line, not only the header.
    QVERIFY(boxes.boxes.first().text.size() > QStringLiteral("Cannot write file note.xml:\n").size());
    // The failed replacement neither truncated nor removed the old file.
    QCOMPARE(readFile(path), QByteArray("old bytes"));
}

void TestTemplateStorage::readFiles_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QList<QByteArray>>("contents"); // an empty entry: no such file
    QTest::addColumn<QStringList>("unreadable");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QStringList>("added");
    QTest::addColumn<QStringList>("boxes");

    const QByteArray first = noteDocument(QStringLiteral("first"));
    const QByteArray third = noteDocument(QStringLiteral("third"));
    QTest::newRow("all well") << QStringList{"a.xml", "b.xml"} << QList<QByteArray>{first, third}
                              << QStringList() << true << QStringList{"first", "third"} << QStringList();
    // A file whose permissions are cleared raises one "Read from Xml" box, but the neighbours
    // still load and the result stays true.
    QTest::newRow("unreadable middle file")
        << QStringList{"a.xml", "b.xml", "c.xml"}
        << QList<QByteArray>{first, noteDocument(QStringLiteral("second")), third} << QStringList("b.xml")
        << true << QStringList{"first", "third"} << QStringList("Cannot read file b.xml:\n");
    // A null entry writes no file; a missing file is reported like an unreadable one.
    QTest::newRow("missing middle file")
        << QStringList{"a.xml", "b.xml", "c.xml"} << QList<QByteArray>{first, QByteArray(), third}
        << QStringList() << true << QStringList{"first", "third"} << QStringList("Cannot read file b.xml:\n");
    // The root lacks its end tag: the note is still added with "cut", yet the result is false and
    // no box appears.
    QTest::newRow("truncated inside the root, read through")
        << QStringList{"a.xml", "b.xml", "c.xml"}
        << QList<QByteArray>{first, "<?xml version=\"1.0\"?>\n<Note><Text>cut</Text>", third}
        << QStringList() << false << QStringList{"first", "cut", "third"} << QStringList();
    // A root of another kind is dropped silently; the result stays true.
    QTest::newRow("root of another kind")
        << QStringList{"a.xml", "b.xml"}
        << QList<QByteArray>{"<?xml version=\"1.0\"?>\n<Service><Text>no note</Text></Service>\n", third}
        << QStringList() << true << QStringList("third") << QStringList();
    // QByteArray("") is empty but not null, so a zero-byte file is written; unlike a missing file
    // it gives false and no box.
    QTest::newRow("empty file") << QStringList{"a.xml", "b.xml"} << QList<QByteArray>{first, QByteArray("")}
                                << QStringList() << false << QStringList("first") << QStringList();
}

void TestTemplateStorage::readFiles()
{
    QFETCH(QStringList, names);
    QFETCH(QList<QByteArray>, contents);
    QFETCH(QStringList, unreadable);
    QFETCH(bool, result);
    QFETCH(QStringList, added);
    QFETCH(QStringList, boxes);

    for (int i = 0; i < names.size(); ++i) {
        // isNull, not isEmpty, is what separates "no file" from the empty-file row.
        if (!contents.at(i).isNull())
            QVERIFY(writeFile(notesFolder() + QLatin1Char('/') + names.at(i), contents.at(i)));
    }
    // Each restriction stays in force until the vector is cleared right after the read.
    std::vector<std::unique_ptr<RestrictedAccess>> restrictions;
    for (const QString &name : unreadable)
        restrictions.push_back(std::make_unique<RestrictedAccess>(notesFolder() + QLatin1Char('/') + name,
                                                                  QFile::Permissions()));

    ModelNotifierRecorder recorder;
    NoteFactory factory;
    QCOMPARE(SerializableObject::readFiles(QDir(notesFolder()), names, &factory), result);
    restrictions.clear();

    QCOMPARE(factory.texts(), added);
    // Objects of files that failed to read are released, not leaked.
    QCOMPARE(Note::alive, added.size());
    QCOMPARE(recorder.boxes.size(), boxes.size());
    for (int i = 0; i < boxes.size(); ++i) {
        QCOMPARE(recorder.boxes.at(i).title, QStringLiteral("Read from Xml"));
        QVERIFY2(recorder.boxes.at(i).text.startsWith(boxes.at(i)), qPrintable(recorder.boxes.at(i).text));
    }
}

void TestTemplateStorage::readingAnEmptyListShowsNothing()
{
    ModelNotifierRecorder boxes;
    NoteFactory factory;
    // An empty list of names returns false, adds nothing and raises no box.
    QVERIFY(!SerializableObject::readFiles(QDir(notesFolder()), QStringList(), &factory));
    QVERIFY(factory.notes.isEmpty());
    QVERIFY(boxes.boxes.isEmpty());
}

QTEST_GUILESS_MAIN(TestTemplateStorage)
#include "tst_templatestorage.moc"
