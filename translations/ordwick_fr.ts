<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>About</name>
    <message>
        <source>Written by the Ordwick developers</source>
        <translation>Écrit par les développeurs d’Ordwick</translation>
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
        <translation>Périphérique indisponible&#xa0;: lecteur inexistant</translation>
    </message>
    <message>
        <source>Device unavailable: no longer mounted</source>
        <translation>Périphérique indisponible&#xa0;: n’est plus monté</translation>
    </message>
    <message>
        <source>Device unavailable: the volume does not answer</source>
        <translation>Périphérique indisponible&#xa0;: le volume ne répond pas</translation>
    </message>
    <message>
        <source>Device unavailable: cannot be asked</source>
        <translation>Périphérique indisponible&#xa0;: impossible de l’interroger</translation>
    </message>
    <message>
        <source>%1 (not ready)</source>
        <translation>%1 (pas prêt)</translation>
    </message>
    <message>
        <source>%1 (gone)</source>
        <translation>%1 (retiré)</translation>
    </message>
</context>
<context>
    <name>FileContent</name>
    <message>
        <source>cannot read file</source>
        <translation>impossible de lire le fichier</translation>
    </message>
</context>
<context>
    <name>FileListing</name>
    <message>
        <source>Bad file name</source>
        <translation>Nom de fichier incorrect</translation>
    </message>
</context>
<context>
    <name>FileNameText</name>
    <message>
        <source>A file name cannot hold a NUL character</source>
        <translation>Un nom de fichier ne peut pas contenir de caractère NUL</translation>
    </message>
</context>
<context>
    <name>FileRewrite</name>
    <message>
        <source>cannot save file</source>
        <translation>impossible d’enregistrer le fichier</translation>
    </message>
    <message>
        <source>cannot read file</source>
        <translation>impossible de lire le fichier</translation>
    </message>
</context>
<context>
    <name>FolderList</name>
    <message>
        <source>containing folder</source>
        <translation>dossier parent</translation>
    </message>
    <message>
        <source>subfolder</source>
        <translation>sous-dossier</translation>
    </message>
    <message>
        <source>open folder</source>
        <translation>dossier ouvert</translation>
    </message>
</context>
<context>
    <name>Help</name>
    <message>
        <source>Help</source>
        <translation>Aide</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
</context>
<context>
    <name>LogBox</name>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Copier</translation>
    </message>
    <message>
        <source>Select &amp;All</source>
        <translation>Tout &amp;sélectionner</translation>
    </message>
</context>
<context>
    <name>LogFile</name>
    <message>
        <source>cannot read file</source>
        <translation>impossible de lire le fichier</translation>
    </message>
    <message>
        <source>cannot save file</source>
        <translation>impossible d’enregistrer le fichier</translation>
    </message>
    <message>
        <source>cannot lock file</source>
        <translation>impossible de verrouiller le fichier</translation>
    </message>
    <message>
        <source>cannot save the log: another file stands under its name</source>
        <translation>impossible d’enregistrer le journal&#xa0;: un autre fichier porte déjà son nom</translation>
    </message>
</context>
<context>
    <name>PosixFileSystem</name>
    <message>
        <source>%1 was left, as it may not be this run&apos;s copy: the file may stand in both places</source>
        <translation>%1 a été laissé, car ce n’est peut-être pas la copie de cette exécution&#xa0;: le fichier se trouve peut-être aux deux endroits</translation>
    </message>
    <message>
        <source>a file is kept as %1</source>
        <translation>un fichier est conservé sous le nom %1</translation>
    </message>
    <message>
        <source>the copy %1 is kept, as the source may be gone: the file may stand in both places</source>
        <translation>la copie %1 est conservée, car la source a peut-être disparu&#xa0;: le fichier se trouve peut-être aux deux endroits</translation>
    </message>
    <message>
        <source>%1: the file changed while it was being moved; the copy and the new version are both kept</source>
        <translation>%1&#xa0;: le fichier a changé pendant son déplacement&#xa0;; la copie et la nouvelle version sont toutes deux conservées</translation>
    </message>
    <message>
        <source>cannot move to %1</source>
        <translation>impossible de déplacer vers %1</translation>
    </message>
    <message>
        <source>cannot copy to %1</source>
        <translation>impossible de copier vers %1</translation>
    </message>
    <message>
        <source>%1: the volume does not accept this name</source>
        <translation>%1&#xa0;: le volume n’accepte pas ce nom</translation>
    </message>
    <message>
        <source>not a regular file or a symbolic link</source>
        <translation>ni un fichier ordinaire ni un lien symbolique</translation>
    </message>
    <message>
        <source>cannot replace a file with itself</source>
        <translation>impossible de remplacer un fichier par lui-même</translation>
    </message>
    <message>
        <source>%1: the folder only takes new names (append-only), and a temporary file put there could never be removed</source>
        <translation>%1&#xa0;: le dossier n’accepte que de nouveaux noms (append-only), et un fichier temporaire placé là ne pourrait jamais être supprimé</translation>
    </message>
    <message>
        <source>cannot look at file</source>
        <translation>impossible d’examiner le fichier</translation>
    </message>
    <message>
        <source>placed file vanished</source>
        <translation>le fichier placé a disparu</translation>
    </message>
    <message>
        <source>cannot look for folder</source>
        <translation>impossible de rechercher le dossier</translation>
    </message>
    <message>
        <source>cannot look for file</source>
        <translation>impossible de rechercher le fichier</translation>
    </message>
    <message>
        <source>cannot create folder</source>
        <translation>impossible de créer le dossier</translation>
    </message>
    <message>
        <source>%1: what came under the name of %2 is no regular file or link and cannot be put back</source>
        <translation>%1&#xa0;: ce qui se trouve sous le nom %2 n’est ni un fichier ordinaire ni un lien et ne peut pas être remis en place</translation>
    </message>
    <message>
        <source>not a regular file</source>
        <translation>pas un fichier ordinaire</translation>
    </message>
    <message>
        <source>cannot delete file</source>
        <translation>impossible de supprimer le fichier</translation>
    </message>
</context>
<context>
    <name>RtfReader</name>
    <message>
        <source>[This document is longer than the help view shows: the rest of it is not shown.]</source>
        <translation>[Ce document est plus long que ce que l’aide peut afficher&#xa0;: la suite n’est pas affichée.]</translation>
    </message>
</context>
<context>
    <name>SharedFolder</name>
    <message>
        <source>%1: a link in a shared folder that belongs to another user is not followed</source>
        <translation>%1&#xa0;: un lien d’un dossier partagé appartenant à un autre utilisateur n’est pas suivi</translation>
    </message>
</context>
<context>
    <name>SiftRun</name>
    <message>
        <source>No files match the mask (%1) in selected folder!</source>
        <translation>Aucun fichier du dossier choisi ne correspond au filtre (%1)&#xa0;!</translation>
    </message>
    <message>
        <source>Error %1.  Please help me fix bugs.  E-mail me at %2 with the error # and a brief description of what you were doing when the error occurred.</source>
        <translation>Erreur %1.  Aidez-moi à corriger les bogues.  Écrivez-moi à %2 en indiquant le numéro de l’erreur et une brève description de ce que vous faisiez quand elle s’est produite.</translation>
    </message>
</context>
<context>
    <name>Sorter</name>
    <message>
        <source>&amp;Sift</source>
        <translation>&amp;Trier</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Quitter</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Aide</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>À &amp;propos</translation>
    </message>
    <message>
        <source>Source</source>
        <translation>Source</translation>
    </message>
    <message>
        <source>Select a source folder</source>
        <translation>Choisissez un dossier source</translation>
    </message>
    <message>
        <source>Select source drive</source>
        <translation>Choisissez le lecteur source</translation>
    </message>
    <message>
        <source>File list, for visual confirmation of the mask setting</source>
        <translation>Liste des fichiers, pour vérifier le filtre d’un coup d’œil</translation>
    </message>
    <message>
        <source>Mask</source>
        <translation>Filtre</translation>
    </message>
    <message>
        <source>Enter a mask (example: *.jpg)</source>
        <translation>Saisissez un filtre (exemple&#xa0;: *.jpg)</translation>
    </message>
    <message>
        <source>Destination</source>
        <translation>Destination</translation>
    </message>
    <message>
        <source>Select a destination folder</source>
        <translation>Choisissez un dossier de destination</translation>
    </message>
    <message>
        <source>Select destination drive</source>
        <translation>Choisissez le lecteur de destination</translation>
    </message>
    <message>
        <source>Move files</source>
        <translation>Déplacer les fichiers</translation>
    </message>
    <message>
        <source>Move files from source to destination</source>
        <translation>Déplacer les fichiers de la source vers la destination</translation>
    </message>
    <message>
        <source>Copy files</source>
        <translation>Copier les fichiers</translation>
    </message>
    <message>
        <source>Copy files from source to destination</source>
        <translation>Copier les fichiers de la source vers la destination</translation>
    </message>
    <message>
        <source>Overwrite existing files</source>
        <translation>Écraser les existants</translation>
    </message>
    <message>
        <source>Progress</source>
        <translation>Progression</translation>
    </message>
    <message>
        <source>Progress message box</source>
        <translation>Zone des messages de progression</translation>
    </message>
    <message>
        <source>Progress Bar</source>
        <translation>Barre de progression</translation>
    </message>
    <message>
        <source>Source folder</source>
        <translation>Dossier source</translation>
    </message>
    <message>
        <source>Source drive</source>
        <translation>Lecteur source</translation>
    </message>
    <message>
        <source>Source drives</source>
        <translation>Lecteurs source</translation>
    </message>
    <message>
        <source>Source files</source>
        <translation>Fichiers source</translation>
    </message>
    <message>
        <source>Destination folder</source>
        <translation>Dossier de destination</translation>
    </message>
    <message>
        <source>Destination drive</source>
        <translation>Lecteur de destination</translation>
    </message>
    <message>
        <source>Destination drives</source>
        <translation>Lecteurs de destination</translation>
    </message>
    <message>
        <source>Run log</source>
        <translation>Journal de l’exécution</translation>
    </message>
    <message>
        <source>Run progress</source>
        <translation>Progression de l’exécution</translation>
    </message>
    <message>
        <source>Run-time error &apos;%1&apos;:

%2</source>
        <translation>Erreur d’exécution «&#xa0;%1&#xa0;»&#xa0;:

%2</translation>
    </message>
</context>
<context>
    <name>SystemFolders</name>
    <message>
        <source>%1 is a folder of the operating system, whose files must stay where they are: nothing is sifted there.</source>
        <translation>%1 est un dossier du système d’exploitation, dont les fichiers doivent rester en place&#xa0;: rien n’y est trié.</translation>
    </message>
    <message>
        <source>%1 is %2, a folder of the operating system, whose files must stay where they are: nothing is sifted there.</source>
        <translation>%1 est %2, un dossier du système d’exploitation, dont les fichiers doivent rester en place&#xa0;: rien n’y est trié.</translation>
    </message>
</context>
<context>
    <name>Volume</name>
    <message>
        <source>Device unavailable: %1</source>
        <translation>Périphérique indisponible&#xa0;: %1</translation>
    </message>
    <message>
        <source>Device unavailable: not a folder</source>
        <translation>Périphérique indisponible&#xa0;: pas un dossier</translation>
    </message>
</context>
<context>
    <name>VolumeCall</name>
    <message>
        <source>Device unavailable: the volume does not answer</source>
        <translation>Périphérique indisponible&#xa0;: le volume ne répond pas</translation>
    </message>
    <message>
        <source>cannot start a thread: %1</source>
        <translation>impossible de démarrer un thread&#xa0;: %1</translation>
    </message>
</context>
</TS>
