<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pl_PL">
<context>
    <name>About</name>
    <message>
        <source>Written by the Ordwick developers</source>
        <translation>Autorzy: twórcy programu Ordwick</translation>
    </message>
</context>
<context>
    <name>AppInfo</name>
    <message>
        <source>Ordwick v%1.%2.%3</source>
        <translation>Ordwick v%1.%2.%3</translation>
    </message>
</context>
<context>
    <name>ClashOptions</name>
    <message>
        <source>no free numbered name up to %1</source>
        <translation>brak wolnej numerowanej nazwy do %1</translation>
    </message>
</context>
<context>
    <name>DriveList</name>
    <message>
        <source>Device unavailable: no such drive</source>
        <translation>Urządzenie niedostępne: nie ma takiego napędu</translation>
    </message>
    <message>
        <source>Device unavailable: no longer mounted</source>
        <translation>Urządzenie niedostępne: nie jest już zamontowane</translation>
    </message>
    <message>
        <source>Device unavailable: the volume does not answer</source>
        <translation>Urządzenie niedostępne: wolumin nie odpowiada</translation>
    </message>
    <message>
        <source>Device unavailable: cannot be asked</source>
        <translation>Urządzenie niedostępne: nie można go odpytać</translation>
    </message>
    <message>
        <source>%1 (not ready)</source>
        <translation>%1 (niegotowy)</translation>
    </message>
    <message>
        <source>%1 (gone)</source>
        <translation>%1 (odłączony)</translation>
    </message>
</context>
<context>
    <name>FileContent</name>
    <message>
        <source>cannot read file</source>
        <translation>nie można odczytać pliku</translation>
    </message>
</context>
<context>
    <name>FileLikeness</name>
    <message>
        <source>cannot delete file</source>
        <translation>nie można usunąć pliku</translation>
    </message>
</context>
<context>
    <name>FileListing</name>
    <message>
        <source>Bad file name</source>
        <translation>Nieprawidłowa nazwa pliku</translation>
    </message>
</context>
<context>
    <name>FileNameText</name>
    <message>
        <source>A file name cannot hold a NUL character</source>
        <translation>Nazwa pliku nie może zawierać znaku NUL</translation>
    </message>
</context>
<context>
    <name>FileRewrite</name>
    <message>
        <source>cannot save file</source>
        <translation>nie można zapisać pliku</translation>
    </message>
    <message>
        <source>cannot read file</source>
        <translation>nie można odczytać pliku</translation>
    </message>
</context>
<context>
    <name>FileSystem</name>
    <message>
        <source>cannot place a file under another name</source>
        <translation>nie można umieścić pliku pod inną nazwą</translation>
    </message>
</context>
<context>
    <name>FolderList</name>
    <message>
        <source>containing folder</source>
        <translation>folder nadrzędny</translation>
    </message>
    <message>
        <source>subfolder</source>
        <translation>podfolder</translation>
    </message>
    <message>
        <source>open folder</source>
        <translation>otwarty folder</translation>
    </message>
</context>
<context>
    <name>Help</name>
    <message>
        <source>Help</source>
        <translation>Pomoc</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Zamknij</translation>
    </message>
</context>
<context>
    <name>JournalFile</name>
    <message>
        <source>cannot make the journal</source>
        <translation>nie można utworzyć kroniki</translation>
    </message>
    <message>
        <source>cannot lock the journal</source>
        <translation>nie można zablokować kroniki</translation>
    </message>
    <message>
        <source>cannot write the journal</source>
        <translation>nie można zapisać kroniki</translation>
    </message>
    <message>
        <source>cannot read the journal</source>
        <translation>nie można odczytać kroniki</translation>
    </message>
    <message>
        <source>the run that writes it, or another undo, is still going</source>
        <translation>przebieg, który ją zapisuje, lub inne cofanie wciąż trwa</translation>
    </message>
</context>
<context>
    <name>LogBox</name>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Kopiuj</translation>
    </message>
    <message>
        <source>Select &amp;All</source>
        <translation>Zaznacz &amp;wszystko</translation>
    </message>
</context>
<context>
    <name>LogFile</name>
    <message>
        <source>cannot read file</source>
        <translation>nie można odczytać pliku</translation>
    </message>
    <message>
        <source>cannot save file</source>
        <translation>nie można zapisać pliku</translation>
    </message>
    <message>
        <source>cannot lock file</source>
        <translation>nie można zablokować pliku</translation>
    </message>
    <message>
        <source>cannot save the log: another file stands under its name</source>
        <translation>nie można zapisać dziennika: pod jego nazwą istnieje już inny plik</translation>
    </message>
</context>
<context>
    <name>NumberedBackup</name>
    <message>
        <source>cannot keep %1</source>
        <translation>nie można zachować %1</translation>
    </message>
</context>
<context>
    <name>PosixFileSystem</name>
    <message>
        <source>%1 was left, as it may not be this run&apos;s copy: the file may stand in both places</source>
        <translation>pozostawiono %1, bo może to nie być kopia z tego przebiegu: plik może być w obu miejscach</translation>
    </message>
    <message>
        <source>a file is kept as %1</source>
        <translation>plik zachowano jako %1</translation>
    </message>
    <message>
        <source>the copy %1 is kept, as the source may be gone: the file may stand in both places</source>
        <translation>zachowano kopię %1, bo źródła może już nie być: plik może być w obu miejscach</translation>
    </message>
    <message>
        <source>cannot move to %1</source>
        <translation>nie można przenieść do %1</translation>
    </message>
    <message>
        <source>cannot copy to %1</source>
        <translation>nie można skopiować do %1</translation>
    </message>
    <message>
        <source>not a regular file or a symbolic link</source>
        <translation>to nie jest zwykły plik ani dowiązanie symboliczne</translation>
    </message>
    <message>
        <source>cannot replace a file with itself</source>
        <translation>nie można zastąpić pliku nim samym</translation>
    </message>
    <message>
        <source>cannot look at file</source>
        <translation>nie można sprawdzić pliku</translation>
    </message>
    <message>
        <source>placed file vanished</source>
        <translation>umieszczony plik zniknął</translation>
    </message>
    <message>
        <source>cannot look for folder</source>
        <translation>nie można wyszukać folderu</translation>
    </message>
    <message>
        <source>cannot look for file</source>
        <translation>nie można wyszukać pliku</translation>
    </message>
    <message>
        <source>cannot create folder</source>
        <translation>nie można utworzyć folderu</translation>
    </message>
    <message>
        <source>not a regular file</source>
        <translation>to nie jest zwykły plik</translation>
    </message>
    <message>
        <source>cannot delete file</source>
        <translation>nie można usunąć pliku</translation>
    </message>
    <message>
        <source>the file changed while it was being moved; the copy and the new version are both kept</source>
        <translation>plik zmienił się podczas przenoszenia; zachowano zarówno kopię, jak i nową wersję</translation>
    </message>
    <message>
        <source>the volume does not accept this name</source>
        <translation>wolumin nie przyjmuje tej nazwy</translation>
    </message>
    <message>
        <source>the folder only takes new names (append-only), and a temporary file put there could never be removed</source>
        <translation>folder przyjmuje tylko nowe nazwy (append-only), a umieszczonego tam pliku tymczasowego nie dałoby się nigdy usunąć</translation>
    </message>
    <message>
        <source>what came under the name of %1 is no regular file or link and cannot be put back</source>
        <translation>to, co pojawiło się pod nazwą %1, nie jest zwykłym plikiem ani dowiązaniem i nie da się tego przywrócić</translation>
    </message>
</context>
<context>
    <name>PreviewFileSystem</name>
    <message>
        <source>cannot move to %1</source>
        <translation>nie można przenieść do %1</translation>
    </message>
    <message>
        <source>cannot copy to %1</source>
        <translation>nie można skopiować do %1</translation>
    </message>
    <message>
        <source>cannot create folder</source>
        <translation>nie można utworzyć folderu</translation>
    </message>
    <message>
        <source>cannot delete file</source>
        <translation>nie można usunąć pliku</translation>
    </message>
</context>
<context>
    <name>RtfReader</name>
    <message>
        <source>[This document is longer than the help view shows: the rest of it is not shown.]</source>
        <translation>[Ten dokument jest dłuższy, niż może pokazać okno pomocy: reszta nie jest wyświetlana.]</translation>
    </message>
</context>
<context>
    <name>SharedFolder</name>
    <message>
        <source>a link in a shared folder that belongs to another user is not followed</source>
        <translation>dowiązanie w folderze współdzielonym należące do innego użytkownika nie jest śledzone</translation>
    </message>
</context>
<context>
    <name>SiftRun</name>
    <message>
        <source>No files match the mask (%1) in selected folder!</source>
        <translation>Żaden plik w wybranym folderze nie pasuje do filtru (%1)!</translation>
    </message>
    <message>
        <source>Error %1.  Please help me fix bugs.  E-mail me at %2 with the error # and a brief description of what you were doing when the error occurred.</source>
        <translation>Błąd %1.  Pomóż mi naprawiać błędy.  Napisz do mnie na adres %2, podając numer błędu i krótki opis tego, co było robione, gdy wystąpił.</translation>
    </message>
</context>
<context>
    <name>Sorter</name>
    <message>
        <source>&amp;Sift</source>
        <translation>&amp;Sortuj</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>Za&amp;kończ</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>Pomo&amp;c</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>&amp;O programie</translation>
    </message>
    <message>
        <source>Source</source>
        <translation>Źródło</translation>
    </message>
    <message>
        <source>Select a source folder</source>
        <translation>Wybierz folder źródłowy</translation>
    </message>
    <message>
        <source>Select source drive</source>
        <translation>Wybierz napęd źródłowy</translation>
    </message>
    <message>
        <source>File list, for visual confirmation of the mask setting</source>
        <translation>Lista plików do wzrokowej kontroli filtru</translation>
    </message>
    <message>
        <source>Mask</source>
        <translation>Filtr</translation>
    </message>
    <message>
        <source>Enter a mask (example: *.jpg)</source>
        <translation>Wpisz filtr (przykład: *.jpg)</translation>
    </message>
    <message>
        <source>Destination</source>
        <translation>Cel</translation>
    </message>
    <message>
        <source>Select a destination folder</source>
        <translation>Wybierz folder docelowy</translation>
    </message>
    <message>
        <source>Select destination drive</source>
        <translation>Wybierz napęd docelowy</translation>
    </message>
    <message>
        <source>Move files</source>
        <translation>Przenieś pliki</translation>
    </message>
    <message>
        <source>Move files from source to destination</source>
        <translation>Przenieś pliki ze źródła do celu</translation>
    </message>
    <message>
        <source>Copy files</source>
        <translation>Kopiuj pliki</translation>
    </message>
    <message>
        <source>Copy files from source to destination</source>
        <translation>Kopiuj pliki ze źródła do celu</translation>
    </message>
    <message>
        <source>Overwrite existing files</source>
        <translation>Zastępuj istniejące</translation>
    </message>
    <message>
        <source>Progress</source>
        <translation>Postęp</translation>
    </message>
    <message>
        <source>Progress message box</source>
        <translation>Pole komunikatów o postępie</translation>
    </message>
    <message>
        <source>Progress Bar</source>
        <translation>Pasek postępu</translation>
    </message>
    <message>
        <source>Source folder</source>
        <translation>Folder źródłowy</translation>
    </message>
    <message>
        <source>Source drive</source>
        <translation>Napęd źródłowy</translation>
    </message>
    <message>
        <source>Source drives</source>
        <translation>Napędy źródłowe</translation>
    </message>
    <message>
        <source>Source files</source>
        <translation>Pliki źródłowe</translation>
    </message>
    <message>
        <source>Destination folder</source>
        <translation>Folder docelowy</translation>
    </message>
    <message>
        <source>Destination drive</source>
        <translation>Napęd docelowy</translation>
    </message>
    <message>
        <source>Destination drives</source>
        <translation>Napędy docelowe</translation>
    </message>
    <message>
        <source>Run log</source>
        <translation>Dziennik przebiegu</translation>
    </message>
    <message>
        <source>Run progress</source>
        <translation>Postęp przebiegu</translation>
    </message>
    <message>
        <source>Run-time error &apos;%1&apos;:

%2</source>
        <translation>Błąd wykonania &apos;%1&apos;:

%2</translation>
    </message>
</context>
<context>
    <name>SystemFolders</name>
    <message>
        <source>%1 is a folder of the operating system, whose files must stay where they are: nothing is sifted there.</source>
        <translation>%1 to folder systemu operacyjnego, którego pliki muszą pozostać na miejscu: nic nie jest tam sortowane.</translation>
    </message>
    <message>
        <source>%1 is %2, a folder of the operating system, whose files must stay where they are: nothing is sifted there.</source>
        <translation>%1 to %2, folder systemu operacyjnego, którego pliki muszą pozostać na miejscu: nic nie jest tam sortowane.</translation>
    </message>
</context>
<context>
    <name>Undo</name>
    <message>
        <source>Refused: %1: %2</source>
        <translation>Odmowa: %1: %2</translation>
    </message>
    <message>
        <source>line %1 does not read as a journal&apos;s: nothing was undone</source>
        <translation>wiersz %1 nie jest wierszem kroniki: niczego nie cofnięto</translation>
    </message>
    <message>
        <source>the journal does not show that the run made it</source>
        <translation>kronika nie wykazuje, że utworzył to przebieg</translation>
    </message>
    <message>
        <source>it is not the folder the run made</source>
        <translation>to nie jest folder utworzony przez przebieg</translation>
    </message>
    <message>
        <source>Kept: %1: the folder is not empty</source>
        <translation>Zachowano: %1: folder nie jest pusty</translation>
    </message>
    <message>
        <source>Removed folder: %1</source>
        <translation>Usunięto folder: %1</translation>
    </message>
    <message>
        <source>the file it replaced was not kept (no backup was asked for)</source>
        <translation>plik, który został nim zastąpiony, nie został zachowany (nie zażądano kopii zapasowej)</translation>
    </message>
    <message>
        <source>it is gone since the run</source>
        <translation>zniknął od czasu przebiegu</translation>
    </message>
    <message>
        <source>it changed since the run</source>
        <translation>zmienił się od czasu przebiegu</translation>
    </message>
    <message>
        <source>the journal does not match the disk</source>
        <translation>kronika nie zgadza się ze stanem dysku</translation>
    </message>
    <message>
        <source>Removed copy: %1 (the file stands at %2)</source>
        <translation>Usunięto kopię: %1 (plik jest w %2)</translation>
    </message>
    <message>
        <source>its old place %1 is taken</source>
        <translation>dawne miejsce %1 jest zajęte</translation>
    </message>
    <message>
        <source>Moved back: %1 -&gt; %2</source>
        <translation>Przeniesiono z powrotem: %1 -&gt; %2</translation>
    </message>
    <message>
        <source>its bytes no longer stand at %1</source>
        <translation>zawartości pliku nie ma już w %1</translation>
    </message>
    <message>
        <source>Removed copy: %1</source>
        <translation>Usunięto kopię: %1</translation>
    </message>
    <message>
        <source>the kept file is gone since the run</source>
        <translation>zachowany plik zniknął od czasu przebiegu</translation>
    </message>
    <message>
        <source>Restored: %1 -&gt; %2</source>
        <translation>Przywrócono: %1 -&gt; %2</translation>
    </message>
    <message>
        <source>Removed backup name: %1 (the file stands at %2)</source>
        <translation>Usunięto nazwę kopii zapasowej: %1 (plik jest w %2)</translation>
    </message>
</context>
<context>
    <name>Volume</name>
    <message>
        <source>Device unavailable: %1</source>
        <translation>Urządzenie niedostępne: %1</translation>
    </message>
    <message>
        <source>Device unavailable: not a folder</source>
        <translation>Urządzenie niedostępne: to nie jest folder</translation>
    </message>
</context>
<context>
    <name>VolumeCall</name>
    <message>
        <source>Device unavailable: the volume does not answer</source>
        <translation>Urządzenie niedostępne: wolumin nie odpowiada</translation>
    </message>
    <message>
        <source>cannot start a thread: %1</source>
        <translation>nie można uruchomić wątku: %1</translation>
    </message>
</context>
</TS>
