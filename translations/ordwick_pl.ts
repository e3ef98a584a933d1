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
        <source>%1: the file changed while it was being moved; the copy and the new version are both kept</source>
        <translation>%1: plik zmienił się podczas przenoszenia; zachowano zarówno kopię, jak i nową wersję</translation>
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
        <source>%1: the volume does not accept this name</source>
        <translation>%1: wolumin nie przyjmuje tej nazwy</translation>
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
        <source>%1: the folder only takes new names (append-only), and a temporary file put there could never be removed</source>
        <translation>%1: folder przyjmuje tylko nowe nazwy (append-only), a umieszczonego tam pliku tymczasowego nie dałoby się nigdy usunąć</translation>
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
        <source>%1: what came under the name of %2 is no regular file or link and cannot be put back</source>
        <translation>%1: to, co pojawiło się pod nazwą %2, nie jest zwykłym plikiem ani dowiązaniem i nie da się tego przywrócić</translation>
    </message>
    <message>
        <source>not a regular file</source>
        <translation>to nie jest zwykły plik</translation>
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
        <source>%1: a link in a shared folder that belongs to another user is not followed</source>
        <translation>%1: dowiązanie w folderze współdzielonym należące do innego użytkownika nie jest śledzone</translation>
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
