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
    <name>ClashOptions</name>
    <message>
        <source>no free numbered name up to %1</source>
        <translation>geen vrije genummerde naam tot %1</translation>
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
    <name>FileLikeness</name>
    <message>
        <source>cannot delete file</source>
        <translation>kan bestand niet verwijderen</translation>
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
    <name>FileSystem</name>
    <message>
        <source>cannot place a file under another name</source>
        <translation>kan bestand niet onder een andere naam plaatsen</translation>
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
    <name>JournalFile</name>
    <message>
        <source>cannot make the journal</source>
        <translation>kan journaal niet aanmaken</translation>
    </message>
    <message>
        <source>cannot lock the journal</source>
        <translation>kan journaal niet vergrendelen</translation>
    </message>
    <message>
        <source>cannot write the journal</source>
        <translation>kan journaal niet schrijven</translation>
    </message>
    <message>
        <source>cannot read the journal</source>
        <translation>kan journaal niet lezen</translation>
    </message>
    <message>
        <source>the run that writes it, or another undo, is still going</source>
        <translation>de run die het schrijft, of een ander ongedaan maken, is nog bezig</translation>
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
    <name>NumberedBackup</name>
    <message>
        <source>cannot keep %1</source>
        <translation>kan %1 niet bewaren</translation>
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
        <source>cannot move to %1</source>
        <translation>kan niet verplaatsen naar %1</translation>
    </message>
    <message>
        <source>cannot copy to %1</source>
        <translation>kan niet kopiëren naar %1</translation>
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
        <source>not a regular file</source>
        <translation>geen gewoon bestand</translation>
    </message>
    <message>
        <source>cannot delete file</source>
        <translation>kan bestand niet verwijderen</translation>
    </message>
    <message>
        <source>the file changed while it was being moved; the copy and the new version are both kept</source>
        <translation>het bestand is tijdens het verplaatsen gewijzigd; de kopie en de nieuwe versie zijn allebei bewaard</translation>
    </message>
    <message>
        <source>the volume does not accept this name</source>
        <translation>het volume accepteert deze naam niet</translation>
    </message>
    <message>
        <source>the folder only takes new names (append-only), and a temporary file put there could never be removed</source>
        <translation>de map accepteert alleen nieuwe namen (append-only), en een tijdelijk bestand dat daar wordt geplaatst, kan nooit meer worden verwijderd</translation>
    </message>
    <message>
        <source>what came under the name of %1 is no regular file or link and cannot be put back</source>
        <translation>wat onder de naam %1 is verschenen, is geen gewoon bestand of koppeling en kan niet worden teruggezet</translation>
    </message>
</context>
<context>
    <name>PreviewFileSystem</name>
    <message>
        <source>cannot move to %1</source>
        <translation>kan niet verplaatsen naar %1</translation>
    </message>
    <message>
        <source>cannot copy to %1</source>
        <translation>kan niet kopiëren naar %1</translation>
    </message>
    <message>
        <source>cannot create folder</source>
        <translation>kan map niet aanmaken</translation>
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
        <source>a link in a shared folder that belongs to another user is not followed</source>
        <translation>een koppeling in een gedeelde map die van een andere gebruiker is, wordt niet gevolgd</translation>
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
    <name>Undo</name>
    <message>
        <source>Refused: %1: %2</source>
        <translation>Geweigerd: %1: %2</translation>
    </message>
    <message>
        <source>line %1 does not read as a journal&apos;s: nothing was undone</source>
        <translation>regel %1 is geen regel van een journaal: er is niets ongedaan gemaakt</translation>
    </message>
    <message>
        <source>the journal does not show that the run made it</source>
        <translation>het journaal toont niet dat de run dit heeft gemaakt</translation>
    </message>
    <message>
        <source>it is not the folder the run made</source>
        <translation>het is niet de map die de run heeft gemaakt</translation>
    </message>
    <message>
        <source>Kept: %1: the folder is not empty</source>
        <translation>Bewaard: %1: de map is niet leeg</translation>
    </message>
    <message>
        <source>Removed folder: %1</source>
        <translation>Map verwijderd: %1</translation>
    </message>
    <message>
        <source>the file it replaced was not kept (no backup was asked for)</source>
        <translation>het bestand dat erdoor werd vervangen, is niet bewaard (er was geen reservekopie gevraagd)</translation>
    </message>
    <message>
        <source>it is gone since the run</source>
        <translation>sinds de run verdwenen</translation>
    </message>
    <message>
        <source>it changed since the run</source>
        <translation>sinds de run gewijzigd</translation>
    </message>
    <message>
        <source>the journal does not match the disk</source>
        <translation>het journaal komt niet overeen met de schijf</translation>
    </message>
    <message>
        <source>Removed copy: %1 (the file stands at %2)</source>
        <translation>Kopie verwijderd: %1 (het bestand staat op %2)</translation>
    </message>
    <message>
        <source>its old place %1 is taken</source>
        <translation>de oude plaats %1 is bezet</translation>
    </message>
    <message>
        <source>Moved back: %1 -&gt; %2</source>
        <translation>Teruggezet: %1 -&gt; %2</translation>
    </message>
    <message>
        <source>its bytes no longer stand at %1</source>
        <translation>de inhoud staat niet meer op %1</translation>
    </message>
    <message>
        <source>Removed copy: %1</source>
        <translation>Kopie verwijderd: %1</translation>
    </message>
    <message>
        <source>the kept file is gone since the run</source>
        <translation>het bewaarde bestand is sinds de run verdwenen</translation>
    </message>
    <message>
        <source>Restored: %1 -&gt; %2</source>
        <translation>Hersteld: %1 -&gt; %2</translation>
    </message>
    <message>
        <source>Removed backup name: %1 (the file stands at %2)</source>
        <translation>Naam van reservekopie verwijderd: %1 (het bestand staat op %2)</translation>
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
