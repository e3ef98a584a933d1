<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="nl_NL">
<context>
    <name>About</name>
    <message>
        <source>Written by the Ordwick developers</source>
        <translation>Geschreven door de ontwikkelaars van Ordwick</translation>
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
        <translation>Apparaat niet beschikbaar: station bestaat niet</translation>
    </message>
    <message>
        <source>Device unavailable: no longer mounted</source>
        <translation>Apparaat niet beschikbaar: niet meer aangekoppeld</translation>
    </message>
    <message>
        <source>Device unavailable: the volume does not answer</source>
        <translation>Apparaat niet beschikbaar: het volume reageert niet</translation>
    </message>
    <message>
        <source>Device unavailable: cannot be asked</source>
        <translation>Apparaat niet beschikbaar: kan niet worden opgevraagd</translation>
    </message>
    <message>
        <source>%1 (not ready)</source>
        <translation>%1 (niet gereed)</translation>
    </message>
    <message>
        <source>%1 (gone)</source>
        <translation>%1 (verdwenen)</translation>
    </message>
</context>
<context>
    <name>FileContent</name>
    <message>
        <source>cannot read file</source>
        <translation>kan bestand niet lezen</translation>
    </message>
</context>
<context>
    <name>FileListing</name>
    <message>
        <source>Bad file name</source>
        <translation>Ongeldige bestandsnaam</translation>
    </message>
</context>
<context>
    <name>FileNameText</name>
    <message>
        <source>A file name cannot hold a NUL character</source>
        <translation>Een bestandsnaam mag geen NUL-teken bevatten</translation>
    </message>
</context>
<context>
    <name>FileRewrite</name>
    <message>
        <source>cannot save file</source>
        <translation>kan bestand niet opslaan</translation>
    </message>
    <message>
        <source>cannot read file</source>
        <translation>kan bestand niet lezen</translation>
    </message>
</context>
<context>
    <name>FolderList</name>
    <message>
        <source>containing folder</source>
        <translation>bovenliggende map</translation>
    </message>
    <message>
        <source>subfolder</source>
        <translation>submap</translation>
    </message>
    <message>
        <source>open folder</source>
        <translation>geopende map</translation>
    </message>
</context>
<context>
    <name>Help</name>
    <message>
        <source>Help</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Sluiten</translation>
    </message>
</context>
<context>
    <name>LogBox</name>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Kopiëren</translation>
    </message>
    <message>
        <source>Select &amp;All</source>
        <translation>&amp;Alles selecteren</translation>
    </message>
</context>
<context>
    <name>LogFile</name>
    <message>
        <source>cannot read file</source>
        <translation>kan bestand niet lezen</translation>
    </message>
    <message>
        <source>cannot save file</source>
        <translation>kan bestand niet opslaan</translation>
    </message>
    <message>
        <source>cannot lock file</source>
        <translation>kan bestand niet vergrendelen</translation>
    </message>
    <message>
        <source>cannot save the log: another file stands under its name</source>
        <translation>kan logboek niet opslaan: er staat al een ander bestand onder die naam</translation>
    </message>
</context>
<context>
    <name>PosixFileSystem</name>
    <message>
        <source>%1 was left, as it may not be this run&apos;s copy: the file may stand in both places</source>
        <translation>%1 is blijven staan, omdat het misschien niet de kopie van deze run is: het bestand staat mogelijk op beide plaatsen</translation>
    </message>
    <message>
        <source>a file is kept as %1</source>
        <translation>een bestand is bewaard als %1</translation>
    </message>
    <message>
        <source>the copy %1 is kept, as the source may be gone: the file may stand in both places</source>
        <translation>de kopie %1 is bewaard, omdat de bron mogelijk weg is: het bestand staat mogelijk op beide plaatsen</translation>
    </message>
    <message>
        <source>%1: the file changed while it was being moved; the copy and the new version are both kept</source>
        <translation>%1: het bestand is tijdens het verplaatsen gewijzigd; de kopie en de nieuwe versie zijn allebei bewaard</translation>
    </message>
    <message>
        <source>cannot move to %1</source>
        <translation>kan niet verplaatsen naar %1</translation>
    </message>
    <message>
        <source>cannot copy to %1</source>
        <translation>kan niet kopiëren naar %1</translation>
    </message>
    <message>
        <source>%1: the volume does not accept this name</source>
        <translation>%1: het volume accepteert deze naam niet</translation>
    </message>
    <message>
        <source>not a regular file or a symbolic link</source>
        <translation>geen gewoon bestand of symbolische koppeling</translation>
    </message>
    <message>
        <source>cannot replace a file with itself</source>
        <translation>kan een bestand niet door zichzelf vervangen</translation>
    </message>
    <message>
        <source>%1: the folder only takes new names (append-only), and a temporary file put there could never be removed</source>
        <translation>%1: de map accepteert alleen nieuwe namen (append-only), en een tijdelijk bestand dat daar wordt geplaatst, kan nooit meer worden verwijderd</translation>
    </message>
    <message>
        <source>cannot look at file</source>
        <translation>kan bestand niet bekijken</translation>
    </message>
    <message>
        <source>placed file vanished</source>
        <translation>geplaatst bestand is verdwenen</translation>
    </message>
    <message>
        <source>cannot look for folder</source>
        <translation>kan map niet zoeken</translation>
    </message>
    <message>
        <source>cannot look for file</source>
        <translation>kan bestand niet zoeken</translation>
    </message>
    <message>
        <source>cannot create folder</source>
        <translation>kan map niet aanmaken</translation>
    </message>
    <message>
        <source>%1: what came under the name of %2 is no regular file or link and cannot be put back</source>
        <translation>%1: wat onder de naam %2 is verschenen, is geen gewoon bestand of koppeling en kan niet worden teruggezet</translation>
    </message>
    <message>
        <source>not a regular file</source>
        <translation>geen gewoon bestand</translation>
    </message>
    <message>
        <source>cannot delete file</source>
        <translation>kan bestand niet verwijderen</translation>
    </message>
</context>
<context>
    <name>RtfReader</name>
    <message>
        <source>[This document is longer than the help view shows: the rest of it is not shown.]</source>
        <translation>[Dit document is langer dan de helpweergave kan tonen: de rest wordt niet getoond.]</translation>
    </message>
</context>
<context>
    <name>SharedFolder</name>
    <message>
        <source>%1: a link in a shared folder that belongs to another user is not followed</source>
        <translation>%1: een koppeling in een gedeelde map die van een andere gebruiker is, wordt niet gevolgd</translation>
    </message>
</context>
<context>
    <name>SiftRun</name>
    <message>
        <source>No files match the mask (%1) in selected folder!</source>
        <translation>Geen enkel bestand in de gekozen map past bij het filter (%1)!</translation>
    </message>
    <message>
        <source>Error %1.  Please help me fix bugs.  E-mail me at %2 with the error # and a brief description of what you were doing when the error occurred.</source>
        <translation>Fout %1.  Help me alstublieft fouten op te lossen.  Mail me op %2 met het foutnummer en een korte beschrijving van wat u aan het doen was toen de fout optrad.</translation>
    </message>
</context>
<context>
    <name>Sorter</name>
    <message>
        <source>&amp;Sift</source>
        <translation>&amp;Sorteren</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Afsluiten</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>&amp;Over</translation>
    </message>
    <message>
        <source>Source</source>
        <translation>Bron</translation>
    </message>
    <message>
        <source>Select a source folder</source>
        <translation>Kies een bronmap</translation>
    </message>
    <message>
        <source>Select source drive</source>
        <translation>Kies het bronstation</translation>
    </message>
    <message>
        <source>File list, for visual confirmation of the mask setting</source>
        <translation>Bestandslijst, om de filterinstelling met het oog te controleren</translation>
    </message>
    <message>
        <source>Mask</source>
        <translation>Filter</translation>
    </message>
    <message>
        <source>Enter a mask (example: *.jpg)</source>
        <translation>Voer een filter in (voorbeeld: *.jpg)</translation>
    </message>
    <message>
        <source>Destination</source>
        <translation>Doel</translation>
    </message>
    <message>
        <source>Select a destination folder</source>
        <translation>Kies een doelmap</translation>
    </message>
    <message>
        <source>Select destination drive</source>
        <translation>Kies het doelstation</translation>
    </message>
    <message>
        <source>Move files</source>
        <translation>Bestanden verplaatsen</translation>
    </message>
    <message>
        <source>Move files from source to destination</source>
        <translation>Bestanden van de bron naar het doel verplaatsen</translation>
    </message>
    <message>
        <source>Copy files</source>
        <translation>Bestanden kopiëren</translation>
    </message>
    <message>
        <source>Copy files from source to destination</source>
        <translation>Bestanden van de bron naar het doel kopiëren</translation>
    </message>
    <message>
        <source>Overwrite existing files</source>
        <translation>Bestaande overschrijven</translation>
    </message>
    <message>
        <source>Progress</source>
        <translation>Voortgang</translation>
    </message>
    <message>
        <source>Progress message box</source>
        <translation>Vak met voortgangsberichten</translation>
    </message>
    <message>
        <source>Progress Bar</source>
        <translation>Voortgangsbalk</translation>
    </message>
    <message>
        <source>Source folder</source>
        <translation>Bronmap</translation>
    </message>
    <message>
        <source>Source drive</source>
        <translation>Bronstation</translation>
    </message>
    <message>
        <source>Source drives</source>
        <translation>Bronstations</translation>
    </message>
    <message>
        <source>Source files</source>
        <translation>Bronbestanden</translation>
    </message>
    <message>
        <source>Destination folder</source>
        <translation>Doelmap</translation>
    </message>
    <message>
        <source>Destination drive</source>
        <translation>Doelstation</translation>
    </message>
    <message>
        <source>Destination drives</source>
        <translation>Doelstations</translation>
    </message>
    <message>
        <source>Run log</source>
        <translation>Logboek van de run</translation>
    </message>
    <message>
        <source>Run progress</source>
        <translation>Voortgang van de run</translation>
    </message>
    <message>
        <source>Run-time error &apos;%1&apos;:

%2</source>
        <translation>Runtimefout &apos;%1&apos;:

%2</translation>
    </message>
</context>
<context>
    <name>SystemFolders</name>
    <message>
        <source>%1 is a folder of the operating system, whose files must stay where they are: nothing is sifted there.</source>
        <translation>%1 is een map van het besturingssysteem, waarvan de bestanden moeten blijven waar ze zijn: daar wordt niets gesorteerd.</translation>
    </message>
    <message>
        <source>%1 is %2, a folder of the operating system, whose files must stay where they are: nothing is sifted there.</source>
        <translation>%1 is %2, een map van het besturingssysteem, waarvan de bestanden moeten blijven waar ze zijn: daar wordt niets gesorteerd.</translation>
    </message>
</context>
<context>
    <name>Volume</name>
    <message>
        <source>Device unavailable: %1</source>
        <translation>Apparaat niet beschikbaar: %1</translation>
    </message>
    <message>
        <source>Device unavailable: not a folder</source>
        <translation>Apparaat niet beschikbaar: geen map</translation>
    </message>
</context>
<context>
    <name>VolumeCall</name>
    <message>
        <source>Device unavailable: the volume does not answer</source>
        <translation>Apparaat niet beschikbaar: het volume reageert niet</translation>
    </message>
    <message>
        <source>cannot start a thread: %1</source>
        <translation>kan geen thread starten: %1</translation>
    </message>
</context>
</TS>
