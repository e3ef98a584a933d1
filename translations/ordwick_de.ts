<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>About</name>
    <message>
        <source>Written by the Ordwick developers</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>AppInfo</name>
    <message>
        <source>Ordwick v%1.%2.%3</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DriveList</name>
    <message>
        <source>Device unavailable: no such drive</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device unavailable: no longer mounted</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device unavailable: the volume does not answer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device unavailable: cannot be asked</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 (not ready)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 (gone)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FileContent</name>
    <message>
        <source>cannot read file</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FileListing</name>
    <message>
        <source>Bad file name</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FileNameText</name>
    <message>
        <source>A file name cannot hold a NUL character</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FileRewrite</name>
    <message>
        <source>cannot save file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cannot read file</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FolderList</name>
    <message>
        <source>containing folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>subfolder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>open folder</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Help</name>
    <message>
        <source>Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LogBox</name>
    <message>
        <source>&amp;Copy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select &amp;All</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LogFile</name>
    <message>
        <source>cannot read file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cannot save file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cannot lock file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cannot save the log: another file stands under its name</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PosixFileSystem</name>
    <message>
        <source>%1 was left, as it may not be this run&apos;s copy: the file may stand in both places</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a file is kept as %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the copy %1 is kept, as the source may be gone: the file may stand in both places</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: the file changed while it was being moved; the copy and the new version are both kept</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cannot move to %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cannot copy to %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: the volume does not accept this name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>not a regular file or a symbolic link</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cannot replace a file with itself</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: the folder only takes new names (append-only), and a temporary file put there could never be removed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cannot look at file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>placed file vanished</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cannot look for folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cannot look for file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cannot create folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: what came under the name of %2 is no regular file or link and cannot be put back</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>not a regular file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cannot delete file</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RtfReader</name>
    <message>
        <source>[This document is longer than the help view shows: the rest of it is not shown.]</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SharedFolder</name>
    <message>
        <source>%1: a link in a shared folder that belongs to another user is not followed</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SiftRun</name>
    <message>
        <source>No files match the mask (%1) in selected folder!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error %1.  Please help me fix bugs.  E-mail me at %2 with the error # and a brief description of what you were doing when the error occurred.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Sorter</name>
    <message>
        <source>&amp;Sift</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Source</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select a source folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select source drive</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File list, for visual confirmation of the mask setting</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mask</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter a mask (example: *.jpg)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Destination</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select a destination folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select destination drive</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Move files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Move files from source to destination</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy files from source to destination</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Overwrite existing files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Progress</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Progress message box</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Progress Bar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Source folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Source drive</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Source drives</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Source files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Destination folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Destination drive</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Destination drives</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Run log</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Run progress</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Run-time error &apos;%1&apos;:

%2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SystemFolders</name>
    <message>
        <source>%1 is a folder of the operating system, whose files must stay where they are: nothing is sifted there.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is %2, a folder of the operating system, whose files must stay where they are: nothing is sifted there.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Volume</name>
    <message>
        <source>Device unavailable: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device unavailable: not a folder</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VolumeCall</name>
    <message>
        <source>Device unavailable: the volume does not answer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cannot start a thread: %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
