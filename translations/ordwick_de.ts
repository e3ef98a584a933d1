<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>About</name>
    <message>
        <source>Written by the Ordwick developers</source>
        <translation>Geschrieben von den Ordwick-Entwicklern</translation>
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
        <translation>Gerät nicht verfügbar: kein solches Laufwerk</translation>
    </message>
    <message>
        <source>Device unavailable: no longer mounted</source>
        <translation>Gerät nicht verfügbar: nicht mehr eingehängt</translation>
    </message>
    <message>
        <source>Device unavailable: the volume does not answer</source>
        <translation>Gerät nicht verfügbar: der Datenträger antwortet nicht</translation>
    </message>
    <message>
        <source>Device unavailable: cannot be asked</source>
        <translation>Gerät nicht verfügbar: kann nicht abgefragt werden</translation>
    </message>
    <message>
        <source>%1 (not ready)</source>
        <translation>%1 (nicht bereit)</translation>
    </message>
    <message>
        <source>%1 (gone)</source>
        <translation>%1 (entfernt)</translation>
    </message>
</context>
<context>
    <name>FileContent</name>
    <message>
        <source>cannot read file</source>
        <translation>Datei kann nicht gelesen werden</translation>
    </message>
</context>
<context>
    <name>FileListing</name>
    <message>
        <source>Bad file name</source>
        <translation>Ungültiger Dateiname</translation>
    </message>
</context>
<context>
    <name>FileNameText</name>
    <message>
        <source>A file name cannot hold a NUL character</source>
        <translation>Ein Dateiname darf kein NUL-Zeichen enthalten</translation>
    </message>
</context>
<context>
    <name>FileRewrite</name>
    <message>
        <source>cannot save file</source>
        <translation>Datei kann nicht gespeichert werden</translation>
    </message>
    <message>
        <source>cannot read file</source>
        <translation>Datei kann nicht gelesen werden</translation>
    </message>
</context>
<context>
    <name>FolderList</name>
    <message>
        <source>containing folder</source>
        <translation>übergeordneter Ordner</translation>
    </message>
    <message>
        <source>subfolder</source>
        <translation>Unterordner</translation>
    </message>
    <message>
        <source>open folder</source>
        <translation>geöffneter Ordner</translation>
    </message>
</context>
<context>
    <name>Help</name>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
</context>
<context>
    <name>LogBox</name>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Kopieren</translation>
    </message>
    <message>
        <source>Select &amp;All</source>
        <translation>&amp;Alles auswählen</translation>
    </message>
</context>
<context>
    <name>LogFile</name>
    <message>
        <source>cannot read file</source>
        <translation>Datei kann nicht gelesen werden</translation>
    </message>
    <message>
        <source>cannot save file</source>
        <translation>Datei kann nicht gespeichert werden</translation>
    </message>
    <message>
        <source>cannot lock file</source>
        <translation>Datei kann nicht gesperrt werden</translation>
    </message>
    <message>
        <source>cannot save the log: another file stands under its name</source>
        <translation>Protokoll kann nicht gespeichert werden: unter seinem Namen steht schon eine andere Datei</translation>
    </message>
</context>
<context>
    <name>PosixFileSystem</name>
    <message>
        <source>%1 was left, as it may not be this run&apos;s copy: the file may stand in both places</source>
        <translation>%1 wurde belassen, da es nicht die Kopie dieses Laufs sein könnte: die Datei steht womöglich an beiden Orten</translation>
    </message>
    <message>
        <source>a file is kept as %1</source>
        <translation>eine Datei bleibt als %1 erhalten</translation>
    </message>
    <message>
        <source>the copy %1 is kept, as the source may be gone: the file may stand in both places</source>
        <translation>die Kopie %1 bleibt erhalten, da die Quelle vielleicht fehlt: die Datei steht womöglich an beiden Orten</translation>
    </message>
    <message>
        <source>%1: the file changed while it was being moved; the copy and the new version are both kept</source>
        <translation>%1: Die Datei hat sich beim Verschieben geändert; die Kopie und die neue Fassung bleiben beide erhalten</translation>
    </message>
    <message>
        <source>cannot move to %1</source>
        <translation>kann nicht nach %1 verschoben werden</translation>
    </message>
    <message>
        <source>cannot copy to %1</source>
        <translation>kann nicht nach %1 kopiert werden</translation>
    </message>
    <message>
        <source>%1: the volume does not accept this name</source>
        <translation>%1: Der Datenträger nimmt diesen Namen nicht an</translation>
    </message>
    <message>
        <source>not a regular file or a symbolic link</source>
        <translation>weder reguläre Datei noch symbolische Verknüpfung</translation>
    </message>
    <message>
        <source>cannot replace a file with itself</source>
        <translation>eine Datei kann nicht durch sich selbst ersetzt werden</translation>
    </message>
    <message>
        <source>%1: the folder only takes new names (append-only), and a temporary file put there could never be removed</source>
        <translation>%1: Der Ordner nimmt nur neue Namen an (append-only), und eine dort abgelegte temporäre Datei ließe sich nie wieder entfernen</translation>
    </message>
    <message>
        <source>cannot look at file</source>
        <translation>Datei kann nicht untersucht werden</translation>
    </message>
    <message>
        <source>placed file vanished</source>
        <translation>abgelegte Datei ist verschwunden</translation>
    </message>
    <message>
        <source>cannot look for folder</source>
        <translation>Ordner kann nicht gesucht werden</translation>
    </message>
    <message>
        <source>cannot look for file</source>
        <translation>Datei kann nicht gesucht werden</translation>
    </message>
    <message>
        <source>cannot create folder</source>
        <translation>Ordner kann nicht angelegt werden</translation>
    </message>
    <message>
        <source>%1: what came under the name of %2 is no regular file or link and cannot be put back</source>
        <translation>%1: Was unter dem Namen %2 liegt, ist weder reguläre Datei noch Verknüpfung und kann nicht zurückgelegt werden</translation>
    </message>
    <message>
        <source>not a regular file</source>
        <translation>keine reguläre Datei</translation>
    </message>
    <message>
        <source>cannot delete file</source>
        <translation>Datei kann nicht gelöscht werden</translation>
    </message>
</context>
<context>
    <name>RtfReader</name>
    <message>
        <source>[This document is longer than the help view shows: the rest of it is not shown.]</source>
        <translation>[Dieses Dokument ist länger, als die Hilfeansicht zeigen kann: der Rest wird nicht angezeigt.]</translation>
    </message>
</context>
<context>
    <name>SharedFolder</name>
    <message>
        <source>%1: a link in a shared folder that belongs to another user is not followed</source>
        <translation>%1: Einer Verknüpfung in einem gemeinsamen Ordner, die einem anderen Benutzer gehört, wird nicht gefolgt</translation>
    </message>
</context>
<context>
    <name>SiftRun</name>
    <message>
        <source>No files match the mask (%1) in selected folder!</source>
        <translation>Im gewählten Ordner passen keine Dateien zum Filter (%1)!</translation>
    </message>
    <message>
        <source>Error %1.  Please help me fix bugs.  E-mail me at %2 with the error # and a brief description of what you were doing when the error occurred.</source>
        <translation>Fehler %1.  Bitte helfen Sie mir, Fehler zu beheben.  Schreiben Sie mir an %2 mit der Fehlernummer und einer kurzen Beschreibung dessen, was Sie gerade taten, als der Fehler auftrat.</translation>
    </message>
</context>
<context>
    <name>Sorter</name>
    <message>
        <source>&amp;Sift</source>
        <translation>&amp;Sortieren</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>Ü&amp;ber</translation>
    </message>
    <message>
        <source>Source</source>
        <translation>Quelle</translation>
    </message>
    <message>
        <source>Select a source folder</source>
        <translation>Quellordner wählen</translation>
    </message>
    <message>
        <source>Select source drive</source>
        <translation>Quelllaufwerk wählen</translation>
    </message>
    <message>
        <source>File list, for visual confirmation of the mask setting</source>
        <translation>Dateiliste, zur Sichtkontrolle der Filtereinstellung</translation>
    </message>
    <message>
        <source>Mask</source>
        <translation>Filter</translation>
    </message>
    <message>
        <source>Enter a mask (example: *.jpg)</source>
        <translation>Filter eingeben (Beispiel: *.jpg)</translation>
    </message>
    <message>
        <source>Destination</source>
        <translation>Ziel</translation>
    </message>
    <message>
        <source>Select a destination folder</source>
        <translation>Zielordner wählen</translation>
    </message>
    <message>
        <source>Select destination drive</source>
        <translation>Ziellaufwerk wählen</translation>
    </message>
    <message>
        <source>Move files</source>
        <translation>Dateien verschieben</translation>
    </message>
    <message>
        <source>Move files from source to destination</source>
        <translation>Dateien von der Quelle ins Ziel verschieben</translation>
    </message>
    <message>
        <source>Copy files</source>
        <translation>Dateien kopieren</translation>
    </message>
    <message>
        <source>Copy files from source to destination</source>
        <translation>Dateien von der Quelle ins Ziel kopieren</translation>
    </message>
    <message>
        <source>Overwrite existing files</source>
        <translation>Dateien überschreiben</translation>
    </message>
    <message>
        <source>Progress</source>
        <translation>Fortschritt</translation>
    </message>
    <message>
        <source>Progress message box</source>
        <translation>Fortschrittsmeldungen</translation>
    </message>
    <message>
        <source>Progress Bar</source>
        <translation>Fortschrittsbalken</translation>
    </message>
    <message>
        <source>Source folder</source>
        <translation>Quellordner</translation>
    </message>
    <message>
        <source>Source drive</source>
        <translation>Quelllaufwerk</translation>
    </message>
    <message>
        <source>Source drives</source>
        <translation>Quelllaufwerke</translation>
    </message>
    <message>
        <source>Source files</source>
        <translation>Quelldateien</translation>
    </message>
    <message>
        <source>Destination folder</source>
        <translation>Zielordner</translation>
    </message>
    <message>
        <source>Destination drive</source>
        <translation>Ziellaufwerk</translation>
    </message>
    <message>
        <source>Destination drives</source>
        <translation>Ziellaufwerke</translation>
    </message>
    <message>
        <source>Run log</source>
        <translation>Protokoll des Laufs</translation>
    </message>
    <message>
        <source>Run progress</source>
        <translation>Fortschritt des Laufs</translation>
    </message>
    <message>
        <source>Run-time error &apos;%1&apos;:

%2</source>
        <translation>Laufzeitfehler &apos;%1&apos;:

%2</translation>
    </message>
</context>
<context>
    <name>SystemFolders</name>
    <message>
        <source>%1 is a folder of the operating system, whose files must stay where they are: nothing is sifted there.</source>
        <translation>%1 ist ein Ordner des Betriebssystems, dessen Dateien bleiben müssen, wo sie sind: Dort wird nichts sortiert.</translation>
    </message>
    <message>
        <source>%1 is %2, a folder of the operating system, whose files must stay where they are: nothing is sifted there.</source>
        <translation>%1 ist %2, ein Ordner des Betriebssystems, dessen Dateien bleiben müssen, wo sie sind: Dort wird nichts sortiert.</translation>
    </message>
</context>
<context>
    <name>Volume</name>
    <message>
        <source>Device unavailable: %1</source>
        <translation>Gerät nicht verfügbar: %1</translation>
    </message>
    <message>
        <source>Device unavailable: not a folder</source>
        <translation>Gerät nicht verfügbar: kein Ordner</translation>
    </message>
</context>
<context>
    <name>VolumeCall</name>
    <message>
        <source>Device unavailable: the volume does not answer</source>
        <translation>Gerät nicht verfügbar: der Datenträger antwortet nicht</translation>
    </message>
    <message>
        <source>cannot start a thread: %1</source>
        <translation>Thread kann nicht gestartet werden: %1</translation>
    </message>
</context>
</TS>
