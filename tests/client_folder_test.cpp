/*
 * client_folder_test.cpp: the client's folder (C:\VANTREL unless the client
 * says otherwise) is made only when something first asks the client for it.
 * Until then a file named in it cannot be made (code 6). One row for each way
 * a form asks for it through the atoms, on both builds.
 */
#include <functional>
#include <string>

#include "support/dialogs_fixture.h"
#include "support/fileops_fixture.h"

namespace {

class ClientFolderTest : public FileOpsTest {
public:
    /* An atom with a text; a text item set through atoms 2 and 3. */
    void Text(FMVALUE atom, const char *text) { AtomText(STREAM, atom, text); }
    void Item(FMVALUE item, const char *text)
    {
        AtomNumber(STREAM, 2, item);
        AtomText(STREAM, 3, text);
    }
    /* The file dialog of atom 17 or 18, cancelled, in a context that names
     * A.TXT without a folder. */
    void CancelledDialog(int kind, FMVALUE atom)
    {
        Item(44, "A.TXT");
        DialogTest::AnswerCancel(kind);
        Text(atom, "Dialog");
    }

protected:
    std::string App() const { return folder.Dir() + "\\APP"; }

    /* The context names APP\A.TXT; answers the code of atom 21 there. */
    uint16_t CreateInApp()
    {
        Item(44, (App() + "\\A.TXT").c_str());
        return Op(FILEOP_CREATE);
    }
};

struct Way {
    const char *what;
    std::function<void(ClientFolderTest &)> ask;
};

TEST_F(ClientFolderTest, IsMadeWhenAnAtomFirstAsksForIt)
{
    const Way ways[] = {
        {"atom 36 sets the folder to the client's", [](ClientFolderTest &t) { t.Text(36, ""); }},
        {"atom 36 with a name below it (the name's folder is not made)",
         [](ClientFolderTest &t) { t.Text(36, "SUB"); }},
        {"a profile file named without a folder (item 34)",
         [](ClientFolderTest &t) { t.Item(34, "P.INI"); }},
        {"the Open dialog of a context without a folder",
         [](ClientFolderTest &t) { t.CancelledDialog(STANDIN_OPEN, 17); }},
        {"the Save As dialog of a context without a folder",
         [](ClientFolderTest &t) { t.CancelledDialog(STANDIN_SAVE, 18); }},
    };
    for (const Way &way : ways) {
        SCOPED_TRACE(way.what);
        folder.Empty();
        StandIn_SetAppDir(App().c_str());
        /* Naming a file in it, or the folder itself, makes nothing. */
        Item(42, App().c_str());
        EXPECT_EQ(FMERR_PATH_NOT_FOUND, CreateInApp());
        EXPECT_FALSE(folder.Exists("APP"));
        way.ask(*this);
        EXPECT_TRUE(folder.Exists("APP"));
        EXPECT_FALSE(folder.Exists("APP\\SUB"));
        EXPECT_EQ(FMERR_OK, CreateInApp());
    }
    StandIn_SetAppDir(nullptr);
}

} // namespace
